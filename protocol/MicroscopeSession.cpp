#include "protocol/MicroscopeSession.h"

#include "os/Environment.h"
#include "protocol/CommandThread.h"
#include "protocol/HostPackets.h"
#include "protocol/ProtocolTiming.h"
#include "protocol/ReplyParserThread.h"

namespace vexa {

// The command thread exists before the parser, which wakes it when a reply is settled.
MicroscopeSession::MicroscopeSession(SessionEvents& events) : events_(events) {
  procedures_ = std::make_unique<CommandProcedures>(
      CommandLinks{port_, state_, mailbox_, events_, table_, snapshots_,
                   [this](int ms) { return commandThread_->SleepMs(ms); },
                   [this](int ms) { return commandThread_->WaitMs(ms); }});
  commandThread_ = std::make_unique<CommandThread>(
      mailbox_, [this](const Command& command) { RunProcedure(command); },
      [this] { return FollowUp(); }, [this] { events_.CommandsSettled(); });
  ParserLinks links{
      receiveBuffer_,
      receiveLock_,
      state_,
      table_,
      snapshots_,
      [this](const uint8_t* bytes, int32_t count) { return port_.Write(bytes, count); },
      [this] { events_.MemoryFull(); },
      [this](uint32_t id, const uint8_t* data, uint32_t length) {
        return events_.LiveFrame(id, data, length);
      },
      nullptr,
      [this] { commandThread_->Wake(); }};
  parserThread_ = std::make_unique<ReplyParserThread>(std::move(links));
  port_.SetReceiveListener([this] { parserThread_->Wake(); });
  port_.SetLossListener([this] { DeviceGone(); });
  reader_ = std::make_unique<PortReader>(port_);
  port_.SetOpenListener([this] { reader_->Wake(); });
}

// A command still running refers to its thread through this session: the threads are stopped
// and joined before anything else goes, each before the thread its listeners wake: the command
// thread (whose opens wake the reader), then the reader (whose bytes wake the parser), then the
// parser.
MicroscopeSession::~MicroscopeSession() {
  commandThread_->Stop();
  reader_.reset();
  parserThread_->Stop();
  port_.SetOpenListener(nullptr);
  port_.SetReceiveListener(nullptr);
  port_.SetLossListener(nullptr);
  commandThread_.reset();
  parserThread_.reset();
}

void MicroscopeSession::Request(Command command) { commandThread_->Request(std::move(command)); }

bool MicroscopeSession::Idle() const { return commandThread_->Idle(); }

void MicroscopeSession::Connect() { Request(command::Connect{}); }

void MicroscopeSession::ConnectTo(int portNumber) { Request(command::Connect{portNumber, {}}); }

void MicroscopeSession::ConnectToPath(std::string path) {
  Request(command::Connect{command::Connect::kAnyPort, std::move(path)});
}

void MicroscopeSession::ListPictures() { Request(command::ListPictures{}); }

void MicroscopeSession::DownloadPictures(std::vector<uint32_t> pictureIds) {
  RequestRouted(command::DownloadPictures{std::move(pictureIds)}, Route::Downloads);
}

void MicroscopeSession::DownloadAll() { RequestRouted(command::DownloadAll{}, Route::Downloads); }

void MicroscopeSession::RouteBlocks(Route route) {
  if (route == Route::Snapshot) state_.collectNextSnapshot = true;
  state_.showLiveFrames = route == Route::LiveView;
  state_.collectDownloads = route == Route::Downloads;
}

// Picture blocks go either to the downloads or to the live view, from this request on.
void MicroscopeSession::RequestRouted(Command command, Route route) {
  mailbox_.Store(std::move(command));
  RouteBlocks(route);
  commandThread_->Resume();
}

void MicroscopeSession::DeletePicture(uint32_t pictureId) {
  Request(command::DeletePicture{pictureId});
}

void MicroscopeSession::DeleteAllPictures() { Request(command::DeleteAllPictures{}); }

void MicroscopeSession::UploadPicture(std::vector<uint8_t> jpeg) {
  Request(command::UploadPicture{std::move(jpeg)});
}

void MicroscopeSession::StartLiveView() {
  liveViewWanted_ = true;
  RequestRouted(command::StartLiveView{}, Route::LiveView);
}

void MicroscopeSession::StopLiveView() {
  liveViewWanted_ = false;
  mailbox_.Store(command::StopLiveView{});
}

// The frames still on the line after the stop are shown; the snapshot's routing begins when it
// is asked for.
void MicroscopeSession::TakeSnapshot() {
  if (liveViewWanted_) Queue(command::TakeSnapshot{}, timing::kSnapshotPauseMs);
  else RequestRouted(command::TakeSnapshot{}, Route::Snapshot);
}

void MicroscopeSession::PressKey(RemoteKey key) {
  if (liveViewWanted_) Queue(command::PressKey{key}, timing::kLiveStopPauseMs);
  else Request(command::PressKey{key});
}

// A live view that runs sees the stop within kLivePollMs and sends LiveStop; the thread then
// takes the queue (at once when it was waiting).
void MicroscopeSession::Queue(Command command, int pauseMs) {
  {
    std::scoped_lock hold(queueLock_);
    queued_.push_back(
        {std::move(command), std::chrono::steady_clock::now() + std::chrono::milliseconds(pauseMs)});
  }
  mailbox_.Replace<command::StartLiveView>(command::StopLiveView{});
  commandThread_->Resume();
}

bool MicroscopeSession::FollowUp() {
  std::optional<Queued> next;
  {
    std::scoped_lock hold(queueLock_);
    if (!queued_.empty()) {
      next = std::move(queued_.front());
      queued_.pop_front();
    }
  }
  if (next) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        next->notBefore - std::chrono::steady_clock::now());
    if (left.count() > 0 && !commandThread_->SleepMs(static_cast<int>(left.count()))) return false;
    if (std::holds_alternative<command::TakeSnapshot>(next->command)) RouteBlocks(Route::Snapshot);
    mailbox_.Store(std::move(next->command));
    return true;
  }
  if (!liveViewWanted_ || !port_.PortOpen() || !mailbox_.Empty()) return false;
  RouteBlocks(Route::LiveView);
  mailbox_.Store(command::StartLiveView{});
  return true;
}

// A device lost while a connect runs keeps its port until the connect has ended: the probe's
// answer may still be in the receive buffer.
void MicroscopeSession::RunProcedure(const Command& command) {
  const bool connect = std::holds_alternative<command::Connect>(command);
  connecting_ = connect;
  procedures_->Run(command);
  connecting_ = false;
  if (connect && port_.LossReported() && port_.PortOpen()) port_.Close();
}

// The port is closed, which ends the running command's wait at once (it is woken to see it);
// nothing queued is sent and no live view resumed.
void MicroscopeSession::DeviceGone() {
  liveViewWanted_ = false;
  {
    std::scoped_lock hold(queueLock_);
    queued_.clear();
  }
  mailbox_.Replace<command::StartLiveView>(command::StopLiveView{});
  if (!connecting_) port_.Close();
  commandThread_->Wake();
  events_.DeviceLost();
}

void MicroscopeSession::Detach() {
  WritePacket(port_, PacketCode::Detach);
  SleepMs(timing::kDetachPauseMs);
}

void MicroscopeSession::Close() {
  liveViewWanted_ = false;
  {
    std::scoped_lock hold(queueLock_);
    queued_.clear();
  }
  port_.Close();
}

} // namespace vexa
