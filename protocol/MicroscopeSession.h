#pragma once
// MicroscopeSession: one microscope. It owns the serial port and its receive buffer, the reply
// parser and command threads, the device's flags, its picture table and the pictures received.
// Every packet to the device goes through it: an intent is carried out on the command thread,
// with the packets, waits and pauses of its command; what happens comes back through
// SessionEvents. It keeps a live view going while one is wanted: a key or a snapshot pauses it
// and it resumes after them; a lost device ends it and closes the port.
#include <atomic>
#include <chrono>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "protocol/CommandMailbox.h"
#include "protocol/CommandProcedures.h"
#include "protocol/DeviceState.h"
#include "protocol/ImageBuffer.h"
#include "protocol/PictureTable.h"
#include "protocol/SessionEvents.h"
#include "serial/PortReader.h"
#include "serial/ReceiveBuffer.h"
#include "serial/SerialPort.h"

namespace vexa {

class CommandThread;
class ReplyParserThread;

class MicroscopeSession {
public:
  explicit MicroscopeSession(SessionEvents& events);
  // Stops and joins the threads; events are no longer told anything.
  ~MicroscopeSession();
  MicroscopeSession(const MicroscopeSession&) = delete;
  MicroscopeSession& operator=(const MicroscopeSession&) = delete;

  // Intents. Each stores its command (protocol/Commands.h) in the command thread's mailbox,
  // which the thread then carries out; a command stored while another runs is dropped when that
  // one ends.
  // Scans the ports, those behind the microscope's USB bridge first, then from 0 on; ConnectTo
  // tries only the one, ConnectToPath only the device at path.
  void Connect();
  void ConnectTo(int portNumber);
  void ConnectToPath(std::string path);
  // Lists the pictures (PicturesListed); DownloadPictures then downloads pictures of that list.
  void ListPictures();
  void DownloadPictures(std::vector<uint32_t> pictureIds);
  void DownloadAll();
  // The client asks the user before it deletes.
  void DeletePicture(uint32_t pictureId);
  void DeleteAllPictures();
  // Sends the JPEG bytes (1 to 65534 of them); empty bytes only end an upload the client began.
  void UploadPicture(std::vector<uint8_t> jpeg);
  // Live frames go to SessionEvents::LiveFrame while the live view runs. The live view is
  // wanted from now on: whatever pauses it (a key, a snapshot) resumes it after.
  void StartLiveView();
  // The running live view ends within timing::kLivePollMs (LiveStop) and is no longer wanted.
  void StopLiveView();
  // The next picture block is the snapshot (SnapshotBegan ... SnapshotEnded). While a live view
  // is wanted it is stopped first, the snapshot asked for kSnapshotPauseMs after this call, and
  // the live view resumed after it.
  void TakeSnapshot();
  // While a live view is wanted it is stopped first, the key sent no sooner than
  // timing::kLiveStopPauseMs after this call, and the live view resumed after it; keys pressed meanwhile
  // follow in order. Otherwise the key is the command. Never waits.
  void PressKey(RemoteKey key);
  // On the calling thread: Detach, then timing::kDetachPauseMs for the device to take it; the
  // port stays open.
  void Detach();
  // Closes the port; no live view is wanted any more.
  void Close();

  bool PortOpen() const { return port_.PortOpen(); }
  // The number of the connected port; -1 when none is open.
  int ConnectedPort() const { return port_.PortNumber(); }
  // Bytes received from devices since the session began.
  uint64_t ReceivedBytes() const { return port_.ReceivedBytes(); }
  // The command thread runs no command.
  bool Idle() const;
  // No command waits and the command thread runs none: the last intent has been carried out.
  bool Settled() const { return mailbox_.Empty() && Idle(); }
  // A live view is wanted, asked for or runs, or its stop waits.
  bool LiveViewRequested() const {
    return liveViewWanted_.load() || mailbox_.Holds<command::StartLiveView>() ||
           mailbox_.Holds<command::StopLiveView>();
  }
  // Picture blocks go to the live view (LiveFrame), from a StartLiveView until a download or a
  // snapshot is asked for.
  bool ShowsLiveFrames() const { return state_.showLiveFrames.load(); }
  // A copy, taken under its lock: the pictures as the session holds them (the entries listed
  // last, less those deleted since), with the bytes of those the last download brought (shared,
  // never changed).
  PictureTable ListedPictures() const { return table_; }

private:
  // A key or a snapshot waiting for the live view to stop, and the time before which it is not
  // carried out.
  struct Queued {
    Command command;
    std::chrono::steady_clock::time_point notBefore;
  };

  void Request(Command command);
  enum class Route { Downloads, LiveView, Snapshot };
  // Picture blocks go to the downloads, the live view or the snapshot from now on.
  void RouteBlocks(Route route);
  void RequestRouted(Command command, Route route);
  // Queues command behind the live view, which it stops.
  void Queue(Command command, int pauseMs);
  // On the command thread, after each command: what follows it (the queued command, else the
  // live view while it is wanted); false when nothing does.
  bool FollowUp();
  // On the command thread around each command.
  void RunProcedure(const Command& command);
  // The port's loss listener.
  void DeviceGone();

  SessionEvents& events_;
  std::mutex receiveLock_;
  ReceiveBuffer receiveBuffer_;
  SerialPort port_{receiveBuffer_, receiveLock_};
  DeviceState state_;
  PictureTable table_;
  ImageBuffer snapshots_;
  CommandMailbox mailbox_;
  std::atomic<bool> liveViewWanted_{false};
  std::atomic<bool> connecting_{false};
  std::mutex queueLock_; // guards queued_
  std::deque<Queued> queued_;
  std::unique_ptr<CommandProcedures> procedures_;
  std::unique_ptr<CommandThread> commandThread_;
  std::unique_ptr<ReplyParserThread> parserThread_;
  std::unique_ptr<PortReader> reader_;
};

} // namespace vexa
