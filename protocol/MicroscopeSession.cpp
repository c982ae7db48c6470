#include "protocol/MicroscopeSession.h"

#include "platform/Environment.h"
#include "protocol/CmdProcThread.h"
#include "protocol/DataProcThread.h"
#include "protocol/HostPackets.h"
#include "protocol/ProtocolTiming.h"

namespace vexa {
namespace {


uint16_t RequestOf(RemoteKey key) {
  switch (key) {
    case RemoteKey::Up: return ReqKeyUp;
    case RemoteKey::Left: return ReqKeyLeft;
    case RemoteKey::Centre: return ReqKeyCentre;
    case RemoteKey::Right: return ReqKeyRight;
    case RemoteKey::Down: return ReqKeyDown;
    case RemoteKey::ZoomOut: return ReqKeyZoomOut;
    case RemoteKey::Lock: return ReqKeyLock;
    case RemoteKey::ZoomIn: return ReqKeyZoomIn;
  }
  return ReqNone;
}

} // namespace

// The command thread exists before the parser, which wakes it when a reply is settled.
MicroscopeSession::MicroscopeSession(SessionEvents& events) : events_(events) {
  procedures_ = std::make_unique<CommandProcedures>(CommandLinks{
      port_, state_, commandRequest_, arguments_, events_, table_, downloaded_, snapshot_,
      [this](int ms) { return commandThread_->SleepMs(ms); },
      [this](int ms) { return commandThread_->WaitMs(ms); }});
  commandThread_ = std::make_unique<TCmdProcThread>(
      commandRequest_, [this](uint16_t request) { procedures_->Run(request); });
  ParserLinks links{receiveBuffer_, receiveLock_, state_, table_, downloaded_, snapshots_,
                    [this](const uint8_t* bytes, int32_t count) { return port_.Write(bytes, count); },
                    [this] { events_.MemoryFull(); },
                    [this](uint32_t id, const uint8_t* data, uint32_t length) {
                      return events_.LiveFrame(id, data, length);
                    },
                    nullptr, [this] { commandThread_->Wake(); }};
  parserThread_ = std::make_unique<TDataProcThread>(std::move(links));
  port_.SetReceiveListener([this] { parserThread_->Wake(); });
  port_.SetLossListener([this] { events_.DeviceLost(); });
  reader_ = std::make_unique<PortReader>(port_);
  port_.SetOpenListener([this] { reader_->Wake(); });
}

// A command still running refers to its thread through this session: the threads are stopped
// and joined before anything else goes.
MicroscopeSession::~MicroscopeSession() {
  reader_.reset();
  port_.SetOpenListener(nullptr);
  port_.SetReceiveListener(nullptr);
  commandThread_->Terminate();
  parserThread_->Terminate();
  commandThread_.reset();
  parserThread_.reset();
  port_.SetLossListener(nullptr);
}

void MicroscopeSession::Request(uint16_t code) { commandThread_->Request(code); }

bool MicroscopeSession::Idle() const { return commandThread_->Suspended(); }

void MicroscopeSession::Connect() { ConnectTo(CommandArguments::kAnyPort); }

void MicroscopeSession::ConnectTo(int portNumber) {
  {
    std::lock_guard<std::mutex> hold(arguments_.lock);
    arguments_.pathToOpen.clear();
  }
  arguments_.portToOpen = portNumber;
  Request(ReqConnect);
}

void MicroscopeSession::ConnectToPath(std::string path) {
  {
    std::lock_guard<std::mutex> hold(arguments_.lock);
    arguments_.pathToOpen = std::move(path);
  }
  arguments_.portToOpen = CommandArguments::kAnyPort;
  Request(ReqConnect);
}

void MicroscopeSession::ListPictures() { Request(ReqListPictures); }

void MicroscopeSession::DownloadRows(std::vector<int> rows) {
  {
    std::lock_guard<std::mutex> hold(arguments_.lock);
    arguments_.rowsToDownload = std::move(rows);
  }
  RequestRouted(ReqDownloadRows, Route::Downloads);
}

void MicroscopeSession::DownloadAll() { RequestRouted(ReqDownloadAll, Route::Downloads); }

// Picture blocks go either to the downloads or to the live view, from this request on.
void MicroscopeSession::RequestRouted(uint16_t code, Route route) {
  commandRequest_ = code;
  state_.showLiveFrames = route == Route::LiveView;
  state_.collectDownloads = route == Route::Downloads;
  commandThread_->Resume();
}

void MicroscopeSession::DeletePicture(int row) {
  arguments_.rowToDelete = row;
  Request(ReqDeleteSelected);
}

void MicroscopeSession::DeleteAll() { Request(ReqDeleteAll); }

void MicroscopeSession::Upload(std::vector<uint8_t> jpeg) {
  {
    std::lock_guard<std::mutex> hold(arguments_.lock);
    arguments_.uploadJpeg = std::move(jpeg);
  }
  Request(ReqUpload);
}

void MicroscopeSession::StartLiveView() { RequestRouted(ReqLiveView, Route::LiveView); }

void MicroscopeSession::StopLiveView() { commandRequest_ = ReqLiveViewStop; }

void MicroscopeSession::KeepLiveView(bool rearm) {
  if (rearm) {
    uint16_t idle = ReqNone;
    commandRequest_.compare_exchange_strong(idle, ReqLiveView);
  }
  commandThread_->Resume();
}

void MicroscopeSession::TakeSnapshot() {
  snapshot_.busy = true;
  commandRequest_ = ReqSnapshot;
  state_.collectNextSnapshot = true;
  state_.showLiveFrames = false;
  state_.collectDownloads = false;
  commandThread_->Resume();
}

// The key is stored only once the command thread has ended what it ran (the live view, or the
// key before), so the engine's clearing after that command never drops it; the live-view keeper
// never overwrites a stored key, so the stream resumes only after it was sent.
void MicroscopeSession::PressKey(RemoteKey key, bool pauseLiveView) {
  if (pauseLiveView) {
    uint16_t live = ReqLiveView;
    commandRequest_.compare_exchange_strong(live, ReqLiveViewStop);
    SleepMs(timing::kLiveStopPauseMs);
    WaitForIdle();
  }
  Request(RequestOf(key));
}

// At most two seconds: a live view looks at its request every 100 ms, a key takes 100 ms.
void MicroscopeSession::WaitForIdle() {
  for (int waited = 0; waited < timing::kIdleWaitLimitMs && !Idle(); waited += timing::kIdleWaitStepMs)
    SleepMs(timing::kIdleWaitStepMs);
}

void MicroscopeSession::Detach() {
  WritePacket(port_, PacketCode::Detach);
  SleepMs(timing::kDetachPauseMs);
}

void MicroscopeSession::Close() { port_.Close(); }

} // namespace vexa
