#pragma once
// The command procedures the command thread runs, one per request.
#include <functional>

#include "protocol/PictureTable.h"
#include "protocol/CommandUi.h"
#include "protocol/ImageBuffer.h"
#include "protocol/SnapshotState.h"
#include "protocol/DeviceBoxes.h"
#include "protocol/DeviceState.h"
#include "protocol/RequestCodes.h"
#include "serial/SerialPort.h"

namespace vexa {

struct CommandLinks {
  SerialPort& port;
  DeviceState& state;
  CommandRequestSlot& commandRequest;
  CommandUi& ui;
  DeviceBoxes& boxes;
  PictureTable& pictureTable;
  ImageBuffer& downloadedPictures;
  // The cache folder, complete once the start-up has ended (before any request).
  const std::string& cacheFolder;
  SnapshotState& snapshot;
  // The command thread's stop-aware sleep: false once it is stopping.
  std::function<bool(int ms)> sleep;
  // As sleep, but ended early when the reply parser settles ReplyState; empty means sleep.
  std::function<bool(int ms)> waitForReply{};
};

class CommandProcedures {
public:
  static constexpr int kProbeWaitMs = 200;
  static constexpr int kKeyPauseMs = 100;

  explicit CommandProcedures(CommandLinks links) : links_(std::move(links)) {}

  // Runs the procedure of request; codes without one run nothing.
  void Run(uint16_t request);

  void Connect();
  void SendKey(PacketCode key);
  // Picture transfer commands (PictureCommands.cpp).
  void DownloadAll();
  void DeleteSelected();
  void DeleteAll();
  // Camera commands (CameraCommands.cpp).
  void LiveView();
  void Snapshot();
  void Upload();

private:
  // Probes the open port; on an answer reports the connection.
  bool Probe();

  CommandLinks links_;
};

} // namespace vexa
