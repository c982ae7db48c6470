#pragma once
// The command procedures the command thread runs: one per command, named as the command, taking
// the command with its arguments.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "protocol/CommandMailbox.h"
#include "protocol/DeviceState.h"
#include "protocol/ImageBuffer.h"
#include "protocol/PictureTable.h"
#include "protocol/SessionEvents.h"
#include "serial/SerialPort.h"

namespace vexa {

struct CommandLinks {
  SerialPort& port;
  DeviceState& state;
  CommandMailbox& mailbox;
  SessionEvents& events;
  // The entries listed last, less those deleted since, with the bytes downloaded.
  PictureTable& pictureTable;
  // The picture block that answers a snapshot.
  ImageBuffer& snapshotPictures;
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

  // Runs the procedure of command: the one place commands are dispatched.
  void Run(const Command& command);

  // Tries the ports in turn (or the one asked for) until a device answers.
  void Connect(const command::Connect& connect);
  void PressKey(const command::PressKey& press);
  // Picture transfer commands (PictureCommands.cpp).
  void ListPictures(const command::ListPictures&);
  void DownloadAll(const command::DownloadAll&);
  void DownloadPictures(const command::DownloadPictures& download);
  void DeletePicture(const command::DeletePicture& deletion);
  void DeleteAllPictures(const command::DeleteAllPictures&);
  // Camera commands (CameraCommands.cpp).
  void StartLiveView(const command::StartLiveView&);
  void StopLiveView(const command::StopLiveView&) {} // a live view that runs sees it and stops
  void TakeSnapshot(const command::TakeSnapshot&);
  void UploadPicture(const command::UploadPicture& upload);

private:
  enum class ProbeResult { Answered, Silent, Stopped };
  // The ports Connect tries, in order.
  static std::vector<std::string> PortsToTry(const command::Connect& connect);
  // Probes the open port; on an answer reports the connection.
  ProbeResult Probe(const std::string& portName);
  // Asks for the picture list and reports it; its entries, or nothing when no list came (the
  // user was told when it did not arrive).
  std::optional<std::vector<PictureEntry>> List();

  CommandLinks links_;
};

} // namespace vexa
