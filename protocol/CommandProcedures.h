#pragma once
// The command procedures the command thread runs, one per request, with the arguments of the
// intent that asked for it.
#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "protocol/DeviceState.h"
#include "protocol/ImageBuffer.h"
#include "protocol/PictureTable.h"
#include "protocol/RequestCodes.h"
#include "protocol/SessionEvents.h"
#include "protocol/SnapshotState.h"
#include "serial/SerialPort.h"

namespace vexa {

// The arguments of the request stored last: the port to connect to (a number, or a path when
// pathToOpen is not empty), the rows to download, the row to delete, the picture to upload.
struct CommandArguments {
  static constexpr int kAnyPort = -1;
  std::mutex lock;  // guards pathToOpen, rowsToDownload and uploadJpeg
  std::atomic<int> portToOpen{kAnyPort};
  std::string pathToOpen;
  std::vector<int> rowsToDownload;
  std::atomic<int> rowToDelete{-1};
  std::vector<uint8_t> uploadJpeg;
};

struct CommandLinks {
  SerialPort& port;
  DeviceState& state;
  CommandRequestSlot& commandRequest;
  CommandArguments& arguments;
  SessionEvents& events;
  // The rows a picture list shows: the entries listed last, less those deleted since.
  PictureTable& pictureTable;
  ImageBuffer& downloadedPictures;
  SnapshotState& snapshot;
  // The command thread's stop-aware sleep: false once it is stopping.
  std::function<bool(int ms)> sleep;
  // As sleep, but ended early when the reply parser settles ReplyState; empty means sleep.
  std::function<bool(int ms)> waitForReply{};
};

enum class Wait { Answered, TimedOut, Stopped, Lost };

// Polls ReplyState every pollMs until it is no longer Pending, at most polls sleeps. A sleep
// ends early when the parser settles the reply, so an answer is taken up at once rather than at
// the next poll; a wake left over from an earlier reply is forgotten first. A port closed
// meanwhile (the device has gone) ends the wait.
Wait WaitForReply(const CommandLinks& links, int pollMs, int polls);

class CommandProcedures {
public:
  explicit CommandProcedures(CommandLinks links) : links_(std::move(links)) {}

  // Runs the procedure of request; codes without one run nothing.
  void Run(uint16_t request);

  // Tries the ports in turn (or the one asked for) until a device answers.
  void Connect();
  void SendKey(PacketCode key);
  // Picture transfer commands (PictureCommands.cpp).
  void ListOnly();
  void DownloadAll();
  void DownloadRows();
  void DeleteRow();
  void DeleteAll();
  // Camera commands (CameraCommands.cpp).
  void LiveView();
  void Snapshot();
  void Upload();

private:
  enum class ProbeResult { Answered, Silent, Stopped };
  // The ports Connect tries, in order.
  std::vector<std::string> PortsToTry();
  // Probes the open port; on an answer reports the connection.
  ProbeResult Probe();
  // Asks for the picture list and reports it; the number of entries, or nothing when no list
  // came (the user was told when it did not arrive).
  std::optional<int> List();

  CommandLinks links_;
};

} // namespace vexa
