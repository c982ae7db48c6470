#include "protocol/MicroscopeSession.h"

#include "platform/Environment.h"
#include "protocol/CmdProcThread.h"
#include "protocol/DataProcThread.h"
#include "protocol/HostPackets.h"
#include "protocol/ProtocolTiming.h"

namespace vexa {

// The command thread exists before the parser, which wakes it when a reply is settled.
MicroscopeSession::MicroscopeSession(SessionEvents& events) : events_(events) {
  procedures_ = std::make_unique<CommandProcedures>(
      CommandLinks{port_, state_, mailbox_, events_, table_, snapshots_,
                   [this](int ms) { return commandThread_->SleepMs(ms); },
                   [this](int ms) { return commandThread_->WaitMs(ms); }});
  commandThread_ = std::make_unique<TCmdProcThread>(
      mailbox_, [this](const Command& command) { procedures_->Run(command); });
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
  parserThread_ = std::make_unique<TDataProcThread>(std::move(links));
  port_.SetReceiveListener([this] { parserThread_->Wake(); });
  port_.SetLossListener([this] { events_.DeviceLost(); });
  reader_ = std::make_unique<PortReader>(port_);
  port_.SetOpenListener([this] { reader_->Wake(); });
}

// A command still running refers to its thread through this session: the threads are stopped
// and joined before anything else goes, each before the thread its listeners wake: the command
// thread (whose opens wake the reader), then the reader (whose bytes wake the parser), then the
// parser.
MicroscopeSession::~MicroscopeSession() {
  commandThread_->Terminate();
  reader_.reset();
  parserThread_->Terminate();
  port_.SetOpenListener(nullptr);
  port_.SetReceiveListener(nullptr);
  port_.SetLossListener(nullptr);
  commandThread_.reset();
  parserThread_.reset();
}

void MicroscopeSession::Request(Command command) { commandThread_->Request(std::move(command)); }

bool MicroscopeSession::Idle() const { return commandThread_->Suspended(); }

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

// Picture blocks go either to the downloads or to the live view, from this request on.
void MicroscopeSession::RequestRouted(Command command, Route route) {
  mailbox_.Store(std::move(command));
  state_.showLiveFrames = route == Route::LiveView;
  state_.collectDownloads = route == Route::Downloads;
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
  RequestRouted(command::StartLiveView{}, Route::LiveView);
}

void MicroscopeSession::StopLiveView() { mailbox_.Store(command::StopLiveView{}); }

void MicroscopeSession::KeepLiveView(bool rearm) {
  if (rearm) mailbox_.StoreIfEmpty(command::StartLiveView{});
  commandThread_->Resume();
}

void MicroscopeSession::TakeSnapshot() {
  mailbox_.Store(command::TakeSnapshot{});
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
    mailbox_.Replace<command::StartLiveView>(command::StopLiveView{});
    SleepMs(timing::kLiveStopPauseMs);
    WaitForIdle();
  }
  Request(command::PressKey{key});
}

// At most timing::kIdleWaitLimitMs, well above a live view's look at its request
// (timing::kLivePollMs) and a key's pause (timing::kKeyPauseMs).
void MicroscopeSession::WaitForIdle() {
  for (int waited = 0; waited < timing::kIdleWaitLimitMs && !Idle();
       waited += timing::kIdleWaitStepMs)
    SleepMs(timing::kIdleWaitStepMs);
}

void MicroscopeSession::Detach() {
  WritePacket(port_, PacketCode::Detach);
  SleepMs(timing::kDetachPauseMs);
}

void MicroscopeSession::Close() { port_.Close(); }

} // namespace vexa
