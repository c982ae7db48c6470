#pragma once
// MicroscopeSession: one microscope. It owns the serial port and its receive buffer, the reply
// parser and command threads, the device's flags, its picture table and the pictures received.
// Every packet to the device goes through it: an intent is carried out on the command thread,
// with the packets, waits and pauses of its command; what happens comes back through
// SessionEvents.
#include <cstdint>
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

class TCmdProcThread;
class TDataProcThread;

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
  // Live frames go to SessionEvents::LiveFrame while the live view runs.
  void StartLiveView();
  // The running live view ends within timing::kLivePollMs (LiveStop).
  void StopLiveView();
  // Resumes the command thread; with rearm, the live view is asked for again unless another
  // request (a key, a stop) is waiting, which is never overwritten.
  void KeepLiveView(bool rearm);
  // The next picture block is the snapshot (SnapshotBegan ... SnapshotEnded).
  void TakeSnapshot();
  // With pauseLiveView a running live view is stopped first; the key follows once the command
  // thread has ended what it ran. The calling thread waits for that (at most
  // timing::kLiveStopPauseMs and then timing::kIdleWaitLimitMs).
  void PressKey(RemoteKey key, bool pauseLiveView);
  // On the calling thread: Detach, then timing::kDetachPauseMs for the device to take it; the
  // port stays open.
  void Detach();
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
  // A live view is asked for or runs, or its stop waits.
  bool LiveViewRequested() const {
    return mailbox_.Holds<command::StartLiveView>() || mailbox_.Holds<command::StopLiveView>();
  }
  // Picture blocks go to the live view (LiveFrame), from a StartLiveView until a download or a
  // snapshot is asked for.
  bool ShowsLiveFrames() const { return state_.showLiveFrames.load(); }
  // A copy, taken under its lock: the pictures as the session holds them (the entries listed
  // last, less those deleted since), with the bytes of those the last download brought (shared,
  // never changed).
  PictureTable ListedPictures() const { return table_; }

private:
  void Request(Command command);
  enum class Route { Downloads, LiveView };
  void RequestRouted(Command command, Route route);
  void WaitForIdle();

  SessionEvents& events_;
  std::mutex receiveLock_;
  ReceiveBuffer receiveBuffer_;
  SerialPort port_{receiveBuffer_, receiveLock_};
  DeviceState state_;
  PictureTable table_;
  ImageBuffer snapshots_;
  CommandMailbox mailbox_;
  std::unique_ptr<CommandProcedures> procedures_;
  std::unique_ptr<TCmdProcThread> commandThread_;
  std::unique_ptr<TDataProcThread> parserThread_;
  std::unique_ptr<PortReader> reader_;
};

} // namespace vexa
