/*
 * Runs the simulated microscope. Start makes the wire log, the port, the DeviceWire and the start
 * pictures, then a thread loops in Run, reading host bytes until the next live frame or device
 * probe is due. ReadHost feeds the HostFramer and, while an upload is active, lets the
 * UploadReceiver take bytes before any command is framed. Each command goes through Handle, which
 * answers via Answer and then copies the zoom code and picture count into atomics for other
 * threads.
 */
#include "sim/Microscope.h"

#include <algorithm>

#include "sim/JpegPicture.h"

namespace vexa::sim {

namespace {

constexpr int kStoredWidth = 320;
constexpr int kStoredHeight = 240;
constexpr int kIdlePollMs = 50;
// An upload waits this long for its next bytes before it is given up.
constexpr std::chrono::milliseconds kUploadGap{2000};
// Picture bytes an oversized block claims: more than a 16-bit Param can announce.
constexpr uint32_t kOversizedClaim = 70000;

// Where the n-th picture made at start looks at the specimen, in micrometres.
SpecimenView StartPictureView(uint32_t number, uint8_t zoomCode) {
  // Spreads the start pictures over the specimen: number 2 looks at 1460, 580.
  return {number * 730.0, number * 290.0, zoomCode};
}

// A DiscardBlock whose payload looks like packets; it must be skipped whole.
const Bytes& DiscardPayload() {
  static const Bytes payload{0xF8, 0x83, 0x10, 0x00, 0xF8, 0x91,
                             0x00, 0x00, 0xF8, 0xA1, 0x00, 0x00};
  return payload;
}

bool IsKey(PacketCode code) { return code >= PacketCode::Key1 && code <= PacketCode::Key8; }

} // namespace

Microscope::Microscope(SimConfig config)
    : config_(std::move(config)),
      store_(config_.memoryLimit),
      camera_(config_.seed),
      picturesBeforeCutOff_(config_.cutOff ? config_.cutOffAt - 1 : -1) {}

Microscope::~Microscope() { Stop(); }

bool Microscope::Start() {
  // A second Start while the thread runs does nothing and reports success.
  if (thread_.joinable()) return true;
  log_ = std::make_unique<WireLog>(config_.wireLog);
  port_ = std::make_unique<VirtualPort>(config_.portDir, config_.portNumber);
  if (!log_->Ok() || !port_->Ok()) return false;
  wire_ = std::make_unique<DeviceWire>(*port_, config_, *log_, stop_);
  MakeStartPictures();
  PublishState();
  // Reset clears the request left by an earlier Stop before the thread starts, so Run does not
  // exit at once.
  stop_.Reset();
  nextDeviceProbe_ = Clock::now() + std::chrono::milliseconds(config_.deviceProbeMs);
  thread_ = std::thread([this] { Run(); });
  return true;
}

void Microscope::Stop() {
  stop_.Request();
  if (thread_.joinable()) thread_.join();
  // The link is removed only after the thread has joined, so no send can still be running on it.
  if (port_) port_->Unlink();
}

std::string Microscope::LinkPath() const { return port_ ? port_->LinkPath() : std::string(); }

void Microscope::MakeStartPictures() {
  for (int i = 0; i < config_.pictures; ++i) {
    // Zoom codes cycle: with 3 codes the fourth picture uses the first again. An empty list gives
    // 0.
    uint8_t zoomCode = config_.zoomCodes.empty()
                           ? 0
                           : config_.zoomCodes[static_cast<size_t>(i) % config_.zoomCodes.size()];
    SpecimenView view = StartPictureView(store_.NextNumber(), zoomCode);
    Bytes jpeg = EncodeDevicePicture(
        RenderSpecimen(config_.seed, view, kStoredWidth, kStoredHeight), config_.pictureQuality);
    // A picture that cannot be encoded is skipped without using up a number, so the next one gets
    // the same view.
    if (!jpeg.empty()) store_.Add(zoomCode, std::move(jpeg));
  }
}

void Microscope::Run() {
  while (!stop_.Requested()) {
    // The port is waited on only until the next timed event, so frames and probes keep their
    // schedule.
    ReadHost(MillisecondsToNextEvent());
    if (liveOn_ && Clock::now() >= nextFrame_) SendLiveFrame();
    if (config_.deviceProbe && Clock::now() >= nextDeviceProbe_) SendDeviceProbe();
  }
}

void Microscope::ReadHost(int timeoutMs) {
  Bytes bytes = wire_->Receive(timeoutMs);
  framer_.Feed(bytes.data(), bytes.size());
  for (;;) {
    if (upload_.Active()) {
      // An active upload owns the incoming bytes. Commands are framed again only once it has
      // finished, or once the vanish fault has made it abandoned.
      if (auto picture = upload_.Continue(framer_, Clock::now())) FinishUpload(std::move(*picture));
      if (upload_.Active() && wire_->VanishesAfterReceiving(upload_.Received())) upload_.Abandon();
      if (upload_.Active()) return;
    }
    auto command = framer_.Next();
    // On a stop request, the commands still held are left unhandled.
    if (!command || stop_.Requested()) return;
    Handle(*command);
  }
}

int Microscope::MillisecondsToNextEvent() const {
  auto now = Clock::now();
  auto wait = std::chrono::milliseconds(kIdlePollMs);
  auto until = [&](Clock::time_point t) {
    return std::chrono::duration_cast<std::chrono::milliseconds>(t - now);
  };
  if (liveOn_) wait = std::min(wait, until(nextFrame_));
  if (config_.deviceProbe) wait = std::min(wait, until(nextDeviceProbe_));
  // Overdue events give a wait of 0 ms rather than a negative one.
  return static_cast<int>(std::max<int64_t>(wait.count(), 0));
}

void Microscope::Handle(const HostCommand& command) {
  switch (command.code) {
    case PacketCode::Probe:
      if (stop_.PauseMs(config_.probeDelayMs))
        Answer(Notice(PacketCode::ProbeAck, config_.noticeFiller), false);
      break;
    case PacketCode::Attach: attached_ = true; break;
    case PacketCode::Detach:
      attached_ = false;
      liveOn_ = false;
      break;
    case PacketCode::ListPictures: SendList(); break;
    case PacketCode::GetPicture: SendPicture(PictureNumberOf(command.argument)); break;
    case PacketCode::DeletePicture: store_.Remove(PictureNumberOf(command.argument)); break;
    case PacketCode::DeleteAllPictures: store_.Clear(); break;
    case PacketCode::UploadPicture: BeginUpload(command.param); break;
    case PacketCode::TakeSnapshot: TakeSnapshot(); break;
    case PacketCode::LiveStart:
      // A fresh LiveStart sends its first frame at once. A repeated one keeps the running
      // schedule.
      if (!liveOn_) nextFrame_ = Clock::now();
      liveOn_ = true;
      break;
    case PacketCode::LiveStop: liveOn_ = false; break;
    default:
      if (IsKey(command.code)) camera_.Press(command.code);
      break;
  }
  // Published after every command, including the ones that changed nothing.
  PublishState();
}

void Microscope::SendList() {
  std::vector<ListEntry> entries;
  for (const StoredPicture& picture : store_.All())
    entries.push_back({picture.Id(), static_cast<uint32_t>(picture.jpeg.size())});
  // Entries beyond the stored pictures name numbers that hold nothing.
  uint32_t phantom = store_.NextNumber();
  while (entries.size() < static_cast<size_t>(config_.listEntries))
    entries.push_back({MakePictureId(phantom++, camera_.ZoomCode()), 0});
  Answer(PictureListPacket(entries), true);
}

void Microscope::SendPicture(uint32_t number) {
  const StoredPicture* picture = store_.Find(number);
  // A number with no picture gets no answer at all.
  if (!picture) return;
  if (config_.oversizedBlocks) {
    // Oversized blocks return before the cut-off counter, so they never count toward it.
    Answer(OversizedPictureDataPacket(picture->Id(), picture->jpeg, kOversizedClaim), true);
    return;
  }
  Bytes packet = PictureDataPacket(picture->Id(), picture->jpeg);
  // The post-decrement makes the counter hit 0 on exactly one block and then go negative. With
  // cut-off off it starts at -1 and never reaches 0.
  const bool cut = picturesBeforeCutOff_-- == 0;
  // Keeps 4 bytes plus half the packet: a 1008-byte packet goes out as 508 bytes.
  if (cut) packet.resize(4 + packet.size() / 2);
  Answer(packet, true);
  if (cut) stop_.PauseMs(config_.cutOffSilenceMs);
}

void Microscope::TakeSnapshot() {
  Bytes jpeg = camera_.Snapshot(config_.frameWidth, config_.frameHeight);
  if (jpeg.empty()) return;
  uint8_t zoomCode = camera_.ZoomCode();
  uint32_t number = store_.NextNumber();
  // The snapshot is sent even when memory is full. It is then not stored, yet its id still carries
  // the next number.
  if (store_.Fits(jpeg.size())) store_.Add(zoomCode, jpeg);
  Answer(PictureDataPacket(MakePictureId(number, zoomCode), jpeg), true);
}

void Microscope::BeginUpload(uint16_t length) {
  // A length of zero, over one block, or over the memory limit is answered with MemoryFull. The
  // receiver is still started, told that the picture does not fit.
  bool fits = length > 0 && length <= kMaxBlockPictureBytes && store_.Fits(length);
  if (!fits) wire_->Send(Notice(PacketCode::MemoryFull, config_.noticeFiller));
  upload_.Begin(length, fits, kUploadGap, Clock::now());
}

void Microscope::FinishUpload(std::vector<uint8_t> jpeg) {
  store_.Add(camera_.ZoomCode(), std::move(jpeg));
  PublishState();
}

void Microscope::SendLiveFrame() {
  // At 15 frames per second the step is 66666 microseconds; a frameRate below 1 counts as 1.
  nextFrame_ += std::chrono::microseconds(1000000 / std::max(config_.frameRate, 1));
  // A host that fell behind gets the next frame at once, not a burst of missed ones.
  nextFrame_ = std::max(nextFrame_, Clock::now() - std::chrono::milliseconds(kIdlePollMs));
  // jpeg is a copy of the camera's frame, so the zeroing below leaves the camera's cached frame as
  // it was.
  Bytes jpeg = camera_.LiveFrame(config_.frameWidth, config_.frameHeight);
  if (jpeg.empty()) return;
  // The frame counter's low 24 bits stand in the id's number field.
  uint32_t frame = liveFrames_++;
  if (config_.badFrames && frame % 2 == 1)
    std::fill_n(jpeg.begin(), std::min<size_t>(jpeg.size(), 4), 0);
  if (config_.garbage > 0) wire_->SendGarbage(config_.garbage);
  // A failed send stops the live stream until the host sends LiveStart again.
  if (!wire_->Send(PictureDataPacket(MakePictureId(frame & 0xFFFFFF, camera_.ZoomCode()), jpeg),
                   true))
    liveOn_ = false;
}

void Microscope::SendDeviceProbe() {
  // The next probe is timed from now, not from the previous due time.
  nextDeviceProbe_ = Clock::now() + std::chrono::milliseconds(config_.deviceProbeMs);
  wire_->Send(Notice(PacketCode::Probe, config_.noticeFiller));
}

bool Microscope::Answer(const Bytes& packet, bool transfer) {
  if (config_.garbage > 0) wire_->SendGarbage(config_.garbage);
  // Injected packets follow only a whole answer and are sent as non-transfers, so no fault strikes
  // them.
  if (!wire_->Send(packet, transfer)) {
    liveOn_ = false;
    return false;
  }
  if (config_.injectAck) wire_->Send(AckPacket());
  if (config_.injectDiscard) wire_->Send(DiscardBlockPacket(DiscardPayload()));
  return true;
}

void Microscope::PublishState() {
  zoomCode_ = camera_.ZoomCode();
  pictureCount_ = store_.All().size();
}

} // namespace vexa::sim
