// vexa-cli as a user runs it: a process against the simulated microscope on a pseudo-terminal,
// judged by its exit status, its output, the files it writes and the bytes on the wire.
// With VEXA_CLI_EXE naming vexa-cli.exe, the same tests run that Windows build under wine64
// ($VEXA_WINE, /usr/lib/wine/wine64 by default), the simulator's terminal mapped as its COM port
// in $WINEPREFIX; what that build leaves out (the upload) or Wine has not (a console) is skipped.
#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <sys/stat.h>

#include "cli/ProgressLine.h"
#include "pictures/BmpFile.h"
#include "os/FileBytes.h"
#include "pictures/PictureDrawing.h"
#include "scale/CalibrationFile.h"
#include "protocol/Packets.h"
#include "protocol/PictureTable.h"
#include "pictures/JpegCodec.h"
#include "pictures/UploadPicture.h"
#include "sim/Microscope.h"
#include "tests/cli/CliTexts.h"
#include "tests/cli/ScriptedDevice.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/TempFolder.h"
#include "tests/support/TestPictures.h"
#include "tests/support/WaitUntil.h"
#include "tests/support/WireRecord.h"

namespace vexa {
namespace {

namespace fs = std::filesystem;
using test::ProcessInput;
using test::ProcessOutcome;

// The one-line message compared with standard error when no device answers a scan.
const std::string& kNotFound = test::kCliNotFound;
// The simulator's port: ttyUSB5, or COM5 under Wine (above the ports Wine maps by itself).
constexpr int kPort = 5;

// An unset variable and an empty one both give otherwise.
std::string Environment(const char* name, const std::string& otherwise = "") {
  const char* value = std::getenv(name);
  return value && *value ? value : otherwise;
}

// The program under test: the native build, or the Windows build under Wine.
struct ProgramUnderTest {
  // Read once, when the object is made; empty means the native build is run.
  std::string windowsBuild = Environment("VEXA_CLI_EXE");
  bool UnderWine() const { return !windowsBuild.empty(); }

  ProcessOutcome Run(const std::vector<std::string>& arguments, const ProcessInput& input) const {
    if (!UnderWine())
      return test::RunProcess(test::BuildFolder() + "/cli/vexa-cli", arguments, input);
    // Under Wine the Windows build's path becomes the first argument to the Wine program, taken
    // from VEXA_WINE or the default path.
    std::vector<std::string> withProgram{windowsBuild};
    withProgram.insert(withProgram.end(), arguments.begin(), arguments.end());
    ProcessOutcome outcome =
        test::RunProcess(Environment("VEXA_WINE", "/usr/lib/wine/wine64"), withProgram, input);
    // Both outputs get LF line ends before any comparison, so one set of expected texts serves
    // both builds.
    for (std::string* text : {&outcome.out, &outcome.err}) Unix(*text);
    // Only standard error is searched for Wine's complaints.
    WithoutWineDiagnostics(outcome.err);
    return outcome;
  }
  // Port n's device as the program names it.
  std::string PortName(const std::string& portFolder, int n) const {
    // Port 5 is "<portFolder>/ttyUSB5" natively and the device name \\.\COM5 under Wine, whatever
    // the folder.
    return UnderWine() ? "\\\\.\\COM" + std::to_string(n)
                       : portFolder + "/ttyUSB" + std::to_string(n);
  }
  // A file of a folder as the program names it.
  std::string FileIn(const std::string& folder, const std::string& name) const {
    // The separator the program itself prints, so expected paths match its output.
    return folder + (UnderWine() ? "\\" : "/") + name;
  }

private:
  // Wine's own complaints (a client that loses the server at exit) are not the program's words.
  static void WithoutWineDiagnostics(std::string& text) {
    const std::string mark = "wine client error:";
    // Each search restarts at the erase point, where the text after it has moved; a complaint with
    // no line end is cut to the end of the text.
    for (size_t at = text.find(mark); at != std::string::npos; at = text.find(mark, at)) {
      const size_t end = text.find('\n', at);
      text.erase(at, end == std::string::npos ? std::string::npos : end + 1 - at);
    }
  }
  // Line ends as on Linux: a Windows program's text output ends its lines with CR LF.
  static void Unix(std::string& text) {
    // Only the CR of each CR LF pair is erased, so "a\r\nb\r\n" becomes "a\nb\n"; a lone CR stays.
    for (size_t at = text.find("\r\n"); at != std::string::npos; at = text.find("\r\n", at))
      text.erase(at, 1);
  }
};

// The hex text of the packet that each connected run sends last, in the four-byte groups that
// FourByteGroups returns.
const std::string kDetach = "F8 12 00 00";

// The hex text of one header, the form FourByteGroups gives, so expected and recorded packets
// compare as strings.
std::string Packet(PacketCode code, uint16_t param = 0) {
  const PacketHeader header = MakeHeader(code, param);
  return test::HexText({header.begin(), header.end()});
}

// A packet with a 32-bit argument is two groups of four bytes on the wire.
std::vector<std::string> PacketWithArgument(PacketCode code, uint32_t argument) {
  // The header announces 4 payload bytes, the length of the argument that follows as its own
  // group.
  const auto value = U32Bytes(argument);
  return {Packet(code, 4), test::HexText({value.begin(), value.end()})};
}

// One PictureData block seen on the wire: the picture id and the bytes after the block's
// eight-byte prefix.
struct DevicePicture {
  uint32_t pictureId;
  std::string jpeg;
};

// The PictureData blocks the device sent, in order.
std::vector<DevicePicture> PicturesSent(const std::vector<uint8_t>& bytes) {
  std::vector<DevicePicture> pictures;
  size_t at = 0;
  while (at + 4 <= bytes.size()) {
    // Bytes before a start byte are skipped one at a time, so the scan finds its footing again
    // after anything it does not know.
    if (bytes[at] != kStartByte) {
      ++at;
      continue;
    }
    const auto code = static_cast<PacketCode>(bytes[at + 1]);
    // The code sits at offset 1, the payload length at offsets 2 and 3.
    const uint16_t length = ReadU16(&bytes[at + 2]);
    // Only these two codes carry a payload of length bytes after the header; every other packet is
    // taken as its 4-byte header alone.
    const bool payload = code == PacketCode::PictureData || code == PacketCode::PictureList;
    // A payload not yet wholly in the log ends the scan, so a block cut off mid-transfer is not
    // counted as sent.
    if (payload && at + 4 + length > bytes.size()) break;
    // The first 8 payload bytes are no picture data: the id is read from the first four, and the
    // JPEG runs from offset 12 to the end, so a length of 1000 gives 992 bytes; shorter payloads
    // are passed over.
    if (code == PacketCode::PictureData && length >= 8)
      pictures.push_back({ReadU32(&bytes[at + 4]),
                          std::string(bytes.begin() + static_cast<long>(at) + 12,
                                      bytes.begin() + static_cast<long>(at) + 4 + length)});
    // Header-only packets advance 4 bytes, payload packets 4 plus their length.
    at += 4 + (payload ? length : 0);
  }
  return pictures;
}

// The whole file as bytes; a missing file reads as an empty string.
std::string FileText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// The record vexa-cli keeps beside the pictures it writes into a folder.
const std::string kRecord = ".vexa-files";

// The files of a folder, its record left out.
std::vector<std::string> FilesIn(const std::string& folder) {
  // The record is left out and the names are sorted, so comparisons depend neither on the record
  // nor on directory order.
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder))
    if (entry.path().filename() != kRecord) names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

// Each test gets its own folder holding the simulator's port folder and wire log; microscope_ is
// made by StartMicroscope and may be reset to take the device away.
class VexaCli : public ::testing::Test {
protected:
  // ports_ and wireLog_ are built from folder_, which works because folder_ is declared before
  // them and so is made first.
  VexaCli() : ports_(folder_ / "ports"), wireLog_(folder_ / "wire.log") {
    fs::create_directory(ports_);
  }

  // The port folder, port number and wire log are filled in here, so tests set only what the
  // device holds or does.
  void StartMicroscope(sim::SimConfig config = {}) {
    config.portDir = ports_;
    config.portNumber = kPort;
    config.wireLog = wireLog_;
    microscope_ = std::make_unique<sim::Microscope>(config);
    ASSERT_TRUE(microscope_->Start());
    // The link is made only after Start, once the simulator's terminal exists.
    MapComPort(microscope_->LinkPath());
  }

  // Under Wine, $WINEPREFIX/dosdevices/com<kPort> leads to the device's terminal.
  void MapComPort(const std::string& devicePath) const {
    // Natively the program opens the file in the port folder itself, so nothing is mapped.
    if (!program_.UnderWine()) return;
    const fs::path link =
        fs::path(Environment("WINEPREFIX")) / "dosdevices" / ("com" + std::to_string(kPort));
    std::error_code ignored;
    // Any link left by an earlier start in the same prefix is removed first; an error, such as
    // there being no link yet, is ignored.
    fs::remove(link, ignored);
    // The COM link points where the device path's link points, one level resolved, so the device
    // path must itself be a symbolic link.
    fs::create_symlink(fs::read_symlink(devicePath), link);
  }

  std::string PortName(int n) const { return program_.PortName(ports_, n); }
  std::string FileIn(const std::string& folder, const std::string& name) const {
    return program_.FileIn(folder, name);
  }

  // Runs vexa-cli with the simulator's port folder. A loaded machine can let a scan miss the
  // device's 200 ms probe answer (the answer comes, late): the command is then run again.
  ProcessOutcome Cli(const std::vector<std::string>& arguments, ProcessInput input = {}) {
    // Added to this call's copy of input, so the caller's ProcessInput is unchanged.
    input.environment.emplace_back("VEXA_PORT_DIR", ports_);
    // Marks taken before the run, so the LastRun helpers see only bytes logged from here on; they
    // are taken once, so a retried attempt's bytes are counted too.
    hostMark_ = Wire(test::HostBytes).size();
    deviceMark_ = Wire(test::DeviceBytes).size();
    for (int attempt = 1;; ++attempt) {
      ProcessOutcome outcome = program_.Run(arguments, input);
      // A miss counts only while a simulator runs; with microscope_ reset, or a ScriptedDevice in
      // its place, a not-found answer is returned at once.
      const bool missed = outcome.status == 1 && microscope_ &&
                          (outcome.err == kNotFound ||
                           outcome.err.find("no microscope answers") != std::string::npos);
      // At most five runs; the fifth outcome is returned whatever it holds.
      if (!missed || attempt == 5) return outcome;
    }
  }

  // The host's packets of the last run after its connect (Probe, Attach).
  std::vector<std::string> PacketsAfterConnect() const {
    const std::vector<std::string> packets = test::FourByteGroups(HostBytesOfLastRun());
    // The last Attach is found from the end; base() of that reverse iterator points just after it,
    // so [Probe, Attach, ListPictures, Detach] gives [ListPictures, Detach]. With no Attach,
    // rend().base() is the start and every packet is returned.
    const auto attach = std::find(packets.rbegin(), packets.rend(), Packet(PacketCode::Attach));
    return {attach.base(), packets.end()};
  }

  std::vector<uint8_t> HostBytesOfLastRun() const {
    const std::vector<uint8_t> all = Wire(test::HostBytes);
    // Host bytes from the mark to the end of the log.
    return {all.begin() + static_cast<long>(hostMark_), all.end()};
  }

  std::vector<DevicePicture> PicturesOfLastRun() const {
    const std::vector<uint8_t> all = Wire(test::DeviceBytes);
    // Device bytes since the mark, parsed into the blocks sent.
    return PicturesSent({all.begin() + static_cast<long>(deviceMark_), all.end()});
  }

  // No log file yet, as when nothing has crossed the wire, gives no bytes; oneWay picks the host's
  // or the device's side of the log.
  std::vector<uint8_t> Wire(std::vector<uint8_t> (*oneWay)(const std::string&)) const {
    return fs::exists(wireLog_) ? oneWay(wireLog_) : std::vector<uint8_t>{};
  }

  ProgramUnderTest program_;
  test::TempFolder folder_;
  std::string ports_;
  std::string wireLog_;
  std::unique_ptr<sim::Microscope> microscope_;
  // Lengths of each side of the wire log before the last Cli call.
  size_t hostMark_ = 0;
  size_t deviceMark_ = 0;
};

// Detection prints the port's number and name; a wrong port and an absent device each end with
// status 1 and one line on standard error.
TEST_F(VexaCli, AutoDetectPrintsThePortItFoundOrFailsWithOneLine) {
  StartMicroscope();
  const ProcessOutcome found = Cli({"--auto-detect"});
  EXPECT_EQ(found.status, 0) << found.err;
  // E.g. "5 <ports>/ttyUSB5" in the native build.
  EXPECT_EQ(found.out, std::to_string(kPort) + " " + PortName(kPort) + "\n");
  EXPECT_EQ(found.err, "");
  // Detecting sends nothing after connecting but the Detach.
  EXPECT_EQ(PacketsAfterConnect(), std::vector<std::string>{kDetach});

  // No device file exists for port 7.
  const ProcessOutcome wrongPort = Cli({"--port", "7", "--list"});
  EXPECT_EQ(wrongPort.status, 1);
  EXPECT_EQ(wrongPort.out, "");
  EXPECT_EQ(wrongPort.err, "vexa-cli: " + PortName(7) + ": no such port\n");

  // With the simulator gone, Cli does not retry, and the one run must report that no microscope
  // was found.
  microscope_.reset();
  const ProcessOutcome missing = Cli({"--auto-detect"});
  EXPECT_EQ(missing.status, 1);
  EXPECT_EQ(missing.out, "");
  EXPECT_EQ(missing.err, kNotFound);
}

// The same four pictures listed as text and as JSON, each size checked against the block the
// device sends for that picture.
TEST_F(VexaCli, ListPrintsNameSizeMagnificationAndRulerAsTextAndJson) {
  sim::SimConfig config;
  config.pictures = 4;
  config.zoomCodes = {0x00, 0x2F, 0x30, 0x10}; // 7X 3.20mm, 108X 0.22mm, 48X, none
  StartMicroscope(config);
  ProcessInput noCalibrations;
  // XDG_CONFIG_HOME points at a folder holding no calibration file, so every calibrated value is
  // null.
  noCalibrations.environment = {{"XDG_CONFIG_HOME", folder_ / "config"}};
  const ProcessOutcome listed = Cli({"--port", std::to_string(kPort), "--list"}, noCalibrations);
  ASSERT_EQ(listed.status, 0) << listed.err;
  // No --port here: the device is found by scanning.
  const ProcessOutcome json = Cli({"--list", "--json"}, noCalibrations);
  ASSERT_EQ(json.status, 0) << json.err;

  // The sizes are the device's: those of the pictures it then sends.
  const ProcessOutcome got = Cli({"--get-all", folder_ / "all"});
  ASSERT_EQ(got.status, 0) << got.err;
  // The sizes of the blocks sent during --get-all, in picture order, are the sizes the list must
  // show.
  const std::vector<DevicePicture> sent = PicturesOfLastRun();
  ASSERT_EQ(sent.size(), 4u);
  auto size = [&](int i) { return sent[i].jpeg.size(); };
  char expected[2048];
  // %8zu right-aligns each size in 8 columns; picture 3 has no ruler and shows only its
  // magnification, picture 4 has neither and shows "-".
  std::snprintf(expected, sizeof expected,
                "00000001.jpg  %8zu    7X  3.20mm  jpeg 17.3 um/px  display 17.3 um/px  nominal\n"
                "00000002.jpg  %8zu  108X  0.22mm  jpeg 2.287 um/px  display 1.189 um/px  nominal\n"
                "00000003.jpg  %8zu   48X\n00000004.jpg  %8zu     -\n",
                size(0), size(1), size(2), size(3));
  EXPECT_EQ(listed.out, expected);
  // For picture 2 the JPEG scale is the display scale divided by 0.52, 1.189189 / 0.52 ≈ 2.286902;
  // picture 1 has one scale for both. The text list shows the same numbers to four significant
  // figures.
  std::snprintf(
      expected, sizeof expected,
      "[{\"name\": \"00000001.jpg\", \"number\": 1, \"size\": %zu, \"magnification\": 7, \"ruler_mm\": 3.20, "
      "\"um_per_pixel_nominal\": 17.2973, \"um_per_pixel_calibrated\": null, "
      "\"um_per_jpeg_pixel_nominal\": 17.2973, \"um_per_jpeg_pixel_calibrated\": null, "
      "\"um_per_display_pixel_nominal\": 17.2973, \"um_per_display_pixel_calibrated\": null},\n"
      " {\"name\": \"00000002.jpg\", \"number\": 2, \"size\": %zu, \"magnification\": 108, \"ruler_mm\": 0.22, "
      "\"um_per_pixel_nominal\": 2.286902, \"um_per_pixel_calibrated\": null, "
      "\"um_per_jpeg_pixel_nominal\": 2.286902, \"um_per_jpeg_pixel_calibrated\": null, "
      "\"um_per_display_pixel_nominal\": 1.189189, \"um_per_display_pixel_calibrated\": null},\n"
      " {\"name\": \"00000003.jpg\", \"number\": 3, \"size\": %zu, \"magnification\": 48, \"ruler_mm\": null, "
      "\"um_per_pixel_nominal\": null, \"um_per_pixel_calibrated\": null, "
      "\"um_per_jpeg_pixel_nominal\": null, \"um_per_jpeg_pixel_calibrated\": null, "
      "\"um_per_display_pixel_nominal\": null, \"um_per_display_pixel_calibrated\": null},\n"
      " {\"name\": \"00000004.jpg\", \"number\": 4, \"size\": %zu, \"magnification\": null, \"ruler_mm\": null, "
      "\"um_per_pixel_nominal\": null, \"um_per_pixel_calibrated\": null, "
      "\"um_per_jpeg_pixel_nominal\": null, \"um_per_jpeg_pixel_calibrated\": null, "
      "\"um_per_display_pixel_nominal\": null, \"um_per_display_pixel_calibrated\": null}]\n",
      size(0), size(1), size(2), size(3));
  EXPECT_EQ(json.out, expected);
  // Neither run writes anything to standard error.
  EXPECT_EQ(listed.err + json.err, "");
}

// The user's calibrations (micrometres per pixel of the zoom-corrected 320 x 240 picture, the
// display grid) carried to the pixels of the device's own JPEG: 1 / 0.52 of a display pixel at
// zoom 0x2F, one at 0x30.
TEST_F(VexaCli, ListJsonGivesTheCalibratedScaleWhereTheUserCalibratedTheZoom) {
  // The Windows build keeps them in %APPDATA%\vexa, which Wine sets from its own prefix.
  if (program_.UnderWine()) GTEST_SKIP() << "the calibrations are in Wine's own APPDATA";
  // Picture 1 stays uncalibrated; picture 2 gets 2.5 and picture 3 gets 1.25 micrometres per
  // display pixel.
  sim::SimConfig config;
  config.pictures = 3;
  config.zoomCodes = {0x00, 0x2F, 0x30};
  StartMicroscope(config);
  // Saved where a run with XDG_CONFIG_HOME set to folder_/config looks,
  // config/vexa/calibration.ini; the lambda builds the calibrations in place.
  ASSERT_TRUE(SaveCalibrations(folder_ / "config/vexa/calibration.ini", [] {
    Calibrations calibrations;
    calibrations.Set(0x2F, 2.5);
    calibrations.Set(0x30, 1.25);
    return calibrations;
  }()));
  ProcessInput input;
  input.environment = {{"XDG_CONFIG_HOME", folder_ / "config"}};
  const ProcessOutcome json = Cli({"--list", "--json"}, input);
  ASSERT_EQ(json.status, 0) << json.err;
  // Zoom 0x2F's 2.5 per display pixel becomes 2.5 / 0.52 ≈ 4.807692 per JPEG pixel; zoom 0x30's
  // 1.25 is the same for both; zoom 0x00 keeps no calibration.
  const std::vector<std::string> scales = {
      "\"um_per_pixel_nominal\": 17.2973, \"um_per_pixel_calibrated\": null, "
      "\"um_per_jpeg_pixel_nominal\": 17.2973, \"um_per_jpeg_pixel_calibrated\": null, "
      "\"um_per_display_pixel_nominal\": 17.2973, \"um_per_display_pixel_calibrated\": null}",
      "\"um_per_pixel_nominal\": 2.286902, \"um_per_pixel_calibrated\": 4.807692, "
      "\"um_per_jpeg_pixel_nominal\": 2.286902, \"um_per_jpeg_pixel_calibrated\": 4.807692, "
      "\"um_per_display_pixel_nominal\": 1.189189, \"um_per_display_pixel_calibrated\": 2.5}",
      "\"um_per_pixel_nominal\": null, \"um_per_pixel_calibrated\": 1.25, "
      "\"um_per_jpeg_pixel_nominal\": null, \"um_per_jpeg_pixel_calibrated\": 1.25, "
      "\"um_per_display_pixel_nominal\": null, \"um_per_display_pixel_calibrated\": 1.25}"};
  size_t from = 0;
  for (const std::string& scale : scales) {
    // Each search starts at the previous match, so the three scales must appear in picture order.
    from = json.out.find(scale, from);
    ASSERT_NE(from, std::string::npos) << scale << " in\n" << json.out;
  }
}

// Each line names the pixels its scales count: the device's JPEG and the display grid.
TEST_F(VexaCli, ListLinesGiveTheScaleOfTheJpegAndOfTheDisplayGrid) {
  if (program_.UnderWine()) GTEST_SKIP() << "the calibrations are in Wine's own APPDATA";
  // Zoom 0x21 is left uncalibrated, giving a nominal line beside the two calibrated ones.
  sim::SimConfig config;
  config.pictures = 3;
  config.zoomCodes = {0x21, 0x2F, 0x30};
  StartMicroscope(config);
  Calibrations calibrations;
  calibrations.Set(0x2F, 2.5);
  calibrations.Set(0x30, 1.25);
  ASSERT_TRUE(SaveCalibrations(folder_ / "config/vexa/calibration.ini", calibrations));
  ProcessInput input;
  input.environment = {{"XDG_CONFIG_HOME", folder_ / "config"}};
  const ProcessOutcome listed = Cli({"--list"}, input);
  ASSERT_EQ(listed.status, 0) << listed.err;
  // Values are shown to four significant figures (4.807692 as 4.808); a line ends "calibrated"
  // when a user value was used, "nominal" otherwise, and 48X with no ruler shows "-".
  const std::vector<std::string> tails = {
      "  32X  0.70mm  jpeg 5.564 um/px  display 3.784 um/px  nominal\n",
      "  108X  0.22mm  jpeg 4.808 um/px  display 2.5 um/px  calibrated\n",
      "   48X  -  jpeg 1.25 um/px  display 1.25 um/px  calibrated\n"};
  size_t from = 0;
  for (const std::string& tail : tails) {
    from = listed.out.find(tail, from);
    ASSERT_NE(from, std::string::npos) << tail << " in\n" << listed.out;
  }
  EXPECT_EQ(listed.err, "");
}

// A calibration file that cannot be meant (a value beyond any scale, a file larger than any
// calibration file) gives no number and no calibration from it; the user is told on standard
// error, with the file named.
TEST_F(VexaCli, ListRefusesCalibrationsBeyondAnyScaleAndAnOversizedFile) {
  if (program_.UnderWine()) GTEST_SKIP() << "the calibrations are in Wine's own APPDATA";
  sim::SimConfig config;
  config.pictures = 2;
  config.zoomCodes = {0x00, 0x2F};
  StartMicroscope(config);
  // The file is first written through SaveCalibrations, which makes its folder, then each case
  // replaces its bytes.
  const std::string file = folder_ / "config/vexa/calibration.ini";
  ASSERT_TRUE(SaveCalibrations(file, Calibrations{}));
  ProcessInput input;
  input.environment = {{"XDG_CONFIG_HOME", folder_ / "config"}};
  // Each case holds the file's content and the text expected after the file's name on standard
  // error.
  const struct {
    const char* what;
    std::string content;
    const char* told;
  } cases[] = {
      {"beyond any scale", "[MicrometresPerPanelPixel]\nZoom00=1e308\nZoom2F=1e308\n",
       ": not used, no scale from 0.01 to 10000 um per pixel: Zoom00=1e308, Zoom2F=1e308\n"},
      {"oversized",
       "[MicrometresPerPanelPixel]\n" + std::string(kLargestCalibrationFile, ';') +
           "\nZoom00=5\nZoom2F=2.5\n",
       ": larger than 64 KB, which no calibration file is: not read\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_TRUE(ReplaceFileBytes(file, c.content));
    const ProcessOutcome json = Cli({"--list", "--json"}, input);
    // A refused file does not fail the listing: the status stays 0.
    ASSERT_EQ(json.status, 0) << json.err;
    // No number from the refused file reaches the output, not even as "inf".
    EXPECT_EQ(json.out.find("inf"), std::string::npos) << json.out;
    // Picture 1 keeps its nominal scale and gets no calibrated one.
    EXPECT_NE(json.out.find("\"um_per_pixel_nominal\": 17.2973, \"um_per_pixel_calibrated\": null"),
              std::string::npos)
        << json.out;
    // One line names the file and says why nothing was taken from it.
    EXPECT_EQ(json.err, "vexa-cli: " + file + c.told);
  }
}

// --get-all writes each picture's bytes as the device sent them, plus the record, and leaves home
// and the working folder empty.
TEST_F(VexaCli, GetAllWritesTheDevicesOwnJpegBytesAndNothingElse) {
  StartMicroscope();
  const std::string into = folder_ / "pictures/today";
  // No cache folder, no file beside it: home and the folder it runs in stay empty (Wine keeps
  // files of its own in the home folder, so there only the working folder is looked at).
  const std::string home = folder_ / "home", here = folder_ / "here";
  fs::create_directories(home);
  fs::create_directories(here);
  ProcessInput input;
  input.workingFolder = here;
  // Natively, HOME moves to an empty folder and the XDG cache and data variables are set empty, so
  // any file written beside home would show below.
  if (!program_.UnderWine())
    input.environment = {
        {"HOME", home}, {"XDG_CACHE_HOME", ""}, {"XDG_DATA_HOME", ""}, {"USERPROFILE", ""}};
  const ProcessOutcome got = Cli({"--get-all", into}, input);
  ASSERT_EQ(got.status, 0) << got.err;
  const std::vector<DevicePicture> sent = PicturesOfLastRun();
  ASSERT_EQ(sent.size(), 3u);
  std::string printed;
  for (const DevicePicture& picture : sent) {
    // Read with "/" as the test runs natively, while the printed form uses the program's separator
    // through FileIn.
    const std::string path = into + "/" + PictureName(picture.pictureId);
    EXPECT_EQ(FileText(path), picture.jpeg) << path;
    printed += FileIn(into, PictureName(picture.pictureId)) + "\n";
  }
  EXPECT_EQ(got.out, printed);
  // Exactly the three pictures; the record is left out by FilesIn and checked on its own below.
  EXPECT_EQ(FilesIn(into),
            (std::vector<std::string>{"00000001.jpg", "00000002.jpg", "00000003.jpg"}));
  EXPECT_TRUE(fs::is_regular_file(into + "/" + kRecord));
  // Getting all begins with the list, no other packet first.
  EXPECT_EQ(PacketsAfterConnect().front(), Packet(PacketCode::ListPictures));
  EXPECT_TRUE(fs::is_empty(home));
  EXPECT_TRUE(fs::is_empty(here));
}

TEST_F(VexaCli, NewAsksOnlyForPicturesTheFolderLacksOrHoldsWithAnotherSize) {
  StartMicroscope();
  const std::string into = folder_ / "pictures";
  // The first download fills the folder and its record.
  ASSERT_EQ(Cli({"--get-all", into}).status, 0);
  // A new shot (a snapshot the device stores as number 4) and a file that was cut short.
  ASSERT_EQ(Cli({"--capture", folder_ / "shot.jpg"}).status, 0);
  // The device holds the three default pictures plus the snapshot.
  ASSERT_EQ(microscope_->PictureCount(), 4u);
  // Cut to 100 bytes, picture 2's file no longer has the size the device lists.
  fs::resize_file(into + "/00000002.jpg", 100);

  const ProcessOutcome again = Cli({"--get-all", into, "--new"});
  // Status 3: the run went through, but not every picture was written.
  ASSERT_EQ(again.status, 3) << again.err;
  // List, then GetPicture for 2 and for 4, each as header and argument group, then Detach:
  // pictures 1 and 3 are never asked for.
  std::vector<std::string> expected{Packet(PacketCode::ListPictures)};
  for (uint32_t number : {2u, 4u})
    for (const std::string& group : PacketWithArgument(PacketCode::GetPicture, number))
      expected.push_back(group);
  expected.push_back(kDetach);
  EXPECT_EQ(PacketsAfterConnect(), expected);
  // The file of another size is a different picture: kept and named, never replaced.
  const std::vector<DevicePicture> sent = PicturesOfLastRun();
  ASSERT_EQ(sent.size(), 2u);
  // Picture 2 was fetched, yet its cut file stays at 100 bytes.
  EXPECT_EQ(fs::file_size(into + "/00000002.jpg"), 100u);
  // sent[1] is picture 4's block, written as the new file.
  EXPECT_EQ(FileText(into + "/00000004.jpg"), sent[1].jpeg);
  EXPECT_EQ(again.out, FileIn(into, "00000004.jpg") + "\n");
  EXPECT_EQ(again.err, "vexa-cli: " + FileIn(into, "00000002.jpg") +
                           ": a different file of that name is kept\n");

  // Pictures 1 and 4 are both held now, so only the list is asked for and the run ends with status
  // 0.
  const ProcessOutcome nothingNew = Cli({"--get", "1", "4", into, "--new"});
  EXPECT_EQ(nothingNew.status, 0) << nothingNew.err;
  EXPECT_EQ(PacketsAfterConnect(),
            (std::vector<std::string>{Packet(PacketCode::ListPictures), kDetach}));
  EXPECT_EQ(nothingNew.out, "");
  EXPECT_EQ(nothingNew.err, "vexa-cli: nothing new: " + into + " holds all 2 pictures already\n");
}

// A file of a picture's name and size counts as held only when vexa-cli wrote it there and it is
// unchanged: any other is fetched, and delete-all with the folder names it and asks again.
TEST_F(VexaCli, NewFetchesWhatTheFolderHoldsUnderThePicturesNameAndSizeButNotAsWritten) {
  StartMicroscope();
  const std::string into = folder_ / "pictures";
  ASSERT_EQ(Cli({"--get-all", into}).status, 0);
  // Another file in place of picture 2, of the same size; and the same pictures copied into a
  // folder by another program.
  std::string other = FileText(into + "/00000002.jpg");
  // One byte in the middle is flipped by XOR with 0x55, giving a file of the same size but other
  // content.
  other[other.size() / 2] = static_cast<char>(other[other.size() / 2] ^ 0x55);
  const std::string copied = folder_ / "copied";
  fs::create_directories(copied);
  // Copied without the record, as FilesIn leaves it out, so the copies are files vexa-cli did not
  // write there.
  for (const std::string& name : FilesIn(into))
    fs::copy_file(into + "/" + name, copied + "/" + name);
  // Written after the copy, so the copied folder keeps the device's own picture 2.
  folder_.WriteFile("pictures/00000002.jpg", other);

  const ProcessOutcome again = Cli({"--get-all", into, "--new"});
  // Picture 2's file, changed since it was written, is fetched again yet kept as it is, giving
  // status 3.
  EXPECT_EQ(again.status, 3) << again.err;
  std::vector<std::string> fetched{Packet(PacketCode::ListPictures)};
  for (const std::string& group : PacketWithArgument(PacketCode::GetPicture, 2))
    fetched.push_back(group);
  fetched.push_back(kDetach);
  EXPECT_EQ(PacketsAfterConnect(), fetched);
  EXPECT_EQ(again.err, "vexa-cli: " + FileIn(into, "00000002.jpg") +
                           ": a different file of that name is kept\n");
  EXPECT_EQ(FileText(into + "/00000002.jpg"), other);

  // Found alike, the copies are held from now on.
  const ProcessOutcome copies = Cli({"--get-all", copied, "--new"});
  // The first --new run over the copies fetches all three, finds them alike and ends with status
  // 0; the second run fetches none.
  EXPECT_EQ(copies.status, 0) << copies.err;
  EXPECT_EQ(PicturesOfLastRun().size(), 3u);
  EXPECT_EQ(Cli({"--get-all", copied, "--new"}).status, 0);
  EXPECT_TRUE(PicturesOfLastRun().empty());

  // Not on a terminal, --yes does not answer for a picture the folder does not hold.
  const ProcessOutcome refused = Cli({"--delete-all", into, "--yes"});
  // Status 1: the device is asked only for its list and nothing is deleted.
  EXPECT_EQ(refused.status, 1);
  EXPECT_EQ(refused.err, "vexa-cli: " + into +
                             " does not hold picture 2 of the microscope (written there by "
                             "vexa-cli, unchanged)\n"
                             "vexa-cli: nothing deleted: --delete-all asks again for them, on a "
                             "terminal\n");
  EXPECT_EQ(PacketsAfterConnect(),
            (std::vector<std::string>{Packet(PacketCode::ListPictures), kDetach}));
  EXPECT_EQ(microscope_->PictureCount(), 3u);
  if (!program_.UnderWine()) {
    // Answering "n" on a terminal leaves all three pictures.
    const ProcessOutcome declined =
        Cli({"--delete-all", into, "--yes"}, ProcessInput{.text = "n\n", .terminal = true});
    EXPECT_EQ(declined.status, 0) << declined.err;
    EXPECT_NE(declined.err.find("Delete every picture on the microscope, these too? This cannot "
                                "be undone. [y/N] "),
              std::string::npos)
        << declined.err;
    EXPECT_EQ(microscope_->PictureCount(), 3u);
  }
  // The copied folder holds every picture by now, so --yes is enough without a terminal and
  // nothing is printed on standard error.
  const ProcessOutcome held = Cli({"--delete-all", copied, "--yes"});
  EXPECT_EQ(held.status, 0) << held.err;
  EXPECT_EQ(held.err, "");
  EXPECT_EQ(microscope_->PictureCount(), 0u);
}

// --delete sends a DeletePicture with each picture's full id; --delete-all sends one
// DeleteAllPictures without asking for the list.
TEST_F(VexaCli, DeleteSendsEachPicturesIdAndDeleteAllItsOnePacket) {
  sim::SimConfig config;
  config.pictures = 4;
  StartMicroscope(config);
  const ProcessOutcome deleted = Cli({"--delete", "2", "4", "--yes"});
  ASSERT_EQ(deleted.status, 0) << deleted.err;
  // Each deleted picture is named on standard output.
  EXPECT_EQ(deleted.out, "00000002.jpg\n00000004.jpg\n");
  std::vector<std::string> expected{Packet(PacketCode::ListPictures)};
  // The argument is the full picture id made from the number and that picture's zoom code, not the
  // bare number that GetPicture takes.
  for (uint32_t number : {2u, 4u})
    for (const std::string& group : PacketWithArgument(
             PacketCode::DeletePicture, MakePictureId(number, config.zoomCodes[number - 1])))
      expected.push_back(group);
  expected.push_back(kDetach);
  EXPECT_EQ(PacketsAfterConnect(), expected);
  EXPECT_EQ(microscope_->PictureCount(), 2u);

  const ProcessOutcome absent = Cli({"--delete", "2", "--yes"});
  // Status 1 when none of the pictures asked for exists.
  EXPECT_EQ(absent.status, 1) << "nothing was done";
  EXPECT_EQ(absent.err, "vexa-cli: no picture 2 on the microscope\n");

  // -y is the short form of --yes.
  const ProcessOutcome all = Cli({"--delete-all", "-y"});
  ASSERT_EQ(all.status, 0) << all.err;
  EXPECT_EQ(PacketsAfterConnect(),
            (std::vector<std::string>{Packet(PacketCode::DeleteAllPictures), kDetach}));
  EXPECT_EQ(microscope_->PictureCount(), 0u);
}

TEST_F(VexaCli, DeletingAsksOnATerminalAndRefusesWithoutOne) {
  // Wine makes a console of the terminal, but its line editing does not take the answer typed.
  if (program_.UnderWine()) GTEST_SKIP() << "no answer at a console under Wine";
  // Without --yes, deleting asks on a terminal and goes ahead only on "y"; without a terminal it
  // is refused before connecting.
  StartMicroscope();
  // The text is fed as standard input on a terminal.
  ProcessInput no{.text = "n\n", .terminal = true};
  const ProcessOutcome declined = Cli({"--delete-all"}, no);
  EXPECT_EQ(declined.status, 0) << declined.err;
  EXPECT_NE(
      declined.err.find("Delete every picture on the microscope? This cannot be undone. [y/N] "),
      std::string::npos)
      << declined.err;
  // Declining sends nothing after connecting but the Detach, so the device is never asked for its
  // list.
  EXPECT_EQ(PacketsAfterConnect(), std::vector<std::string>{kDetach});
  EXPECT_EQ(microscope_->PictureCount(), 3u);
  // The refusal follows the prompt on the same line of standard error.
  EXPECT_NE(declined.err.find("[y/N] vexa-cli: nothing deleted\n"), std::string::npos)
      << declined.err;
  const ProcessOutcome declinedOne = Cli({"--delete", "2"}, no);
  EXPECT_EQ(declinedOne.status, 0) << declinedOne.err;
  EXPECT_NE(declinedOne.err.find("[y/N] vexa-cli: nothing deleted\n"), std::string::npos)
      << declinedOne.err;

  ProcessInput yes{.text = "y\n", .terminal = true};
  // Answering "y" deletes picture 1, leaving two.
  const ProcessOutcome accepted = Cli({"--delete", "1"}, yes);
  EXPECT_EQ(accepted.status, 0) << accepted.err;
  EXPECT_NE(accepted.err.find("Delete picture 1 from the microscope? [y/N] "), std::string::npos);
  EXPECT_EQ(microscope_->PictureCount(), 2u);

  // Not on a terminal and without --yes, the run ends with status 2.
  const ProcessOutcome piped = Cli({"--delete-all"}, ProcessInput{.text = "y\n"});
  EXPECT_EQ(piped.status, 2);
  EXPECT_EQ(piped.err,
            "vexa-cli: deleting asks first: give --yes when standard input is not a terminal\n");
  // Refused before connecting: not even the connect's packets were sent.
  EXPECT_TRUE(HostBytesOfLastRun().empty());
  EXPECT_EQ(microscope_->PictureCount(), 2u);
}

TEST_F(VexaCli, UploadSendsTheFittedPictureAsTheWindowDoes) {
  if (program_.UnderWine()) GTEST_SKIP() << "the Windows build has no --upload";
  // The JPEG sent must be the one the window composes; the test makes it with ComposeUploadPicture
  // from the same 640 x 400 source.
  StartMicroscope();
  const QImage source = test::Quadrants(640, 400);
  ASSERT_TRUE(WriteBmp24(source, folder_ / "slide.bmp"));
  const std::vector<uint8_t> jpeg = ComposeUploadPicture(source);
  ASSERT_FALSE(jpeg.empty());

  const ProcessOutcome uploaded = Cli({"--upload", folder_ / "slide.bmp", "--quiet"});
  ASSERT_EQ(uploaded.status, 0) << uploaded.err;
  EXPECT_EQ(uploaded.out, folder_ / "slide.bmp" + "\n");
  // The header carries the JPEG's length as its parameter, and the JPEG bytes follow it in one
  // piece.
  const PacketHeader header =
      MakeHeader(PacketCode::UploadPicture, static_cast<uint16_t>(jpeg.size()));
  std::vector<uint8_t> expected(header.begin(), header.end());
  expected.insert(expected.end(), jpeg.begin(), jpeg.end());
  const std::vector<uint8_t> sent = HostBytesOfLastRun();
  // Room for the expected packet plus the 4-byte Detach after it.
  ASSERT_GE(sent.size(), expected.size() + 4);
  // After the connect's Probe and Attach, before the Detach.
  EXPECT_EQ(
      std::vector<uint8_t>(sent.end() - 4 - static_cast<long>(expected.size()), sent.end() - 4),
      expected);
  // The three default pictures plus the uploaded one.
  EXPECT_EQ(microscope_->PictureCount(), 4u);

  folder_.WriteFile("notes.jpg", "not a picture");
  const ProcessOutcome unreadable = Cli({"--upload", folder_ / "notes.jpg"});
  // Status 2, and no byte sent, for a file that reads as no picture.
  EXPECT_EQ(unreadable.status, 2);
  EXPECT_EQ(unreadable.err, "vexa-cli: " + folder_ / "notes.jpg" +
                                ": cannot read the picture (a JPEG or BMP file)\n");
  EXPECT_TRUE(HostBytesOfLastRun().empty());
}

TEST_F(VexaCli, CaptureSavesTheSnapshotTheDeviceSent) {
  // Capture starts the live view, stops it, then sends TakeSnapshot with parameter 1; the snapshot
  // the device sent last becomes the file.
  StartMicroscope();
  const std::string file = folder_ / "snap.jpg";
  const ProcessOutcome captured = Cli({"--capture", file});
  ASSERT_EQ(captured.status, 0) << captured.err;
  EXPECT_EQ(captured.out, file + "\n");
  const std::vector<DevicePicture> sent = PicturesOfLastRun();
  ASSERT_FALSE(sent.empty());
  // sent.back() is the snapshot's block, the last picture sent.
  EXPECT_EQ(FileText(file), sent.back().jpeg);
  EXPECT_EQ(PacketsAfterConnect(),
            (std::vector<std::string>{Packet(PacketCode::LiveStart), Packet(PacketCode::LiveStop),
                                      Packet(PacketCode::TakeSnapshot, 1), kDetach}));
  EXPECT_FALSE(microscope_->LiveOn());
  EXPECT_EQ(microscope_->PictureCount(), 4u) << "the device keeps the snapshot";

  // An existing file is kept, before the snapshot, as --get keeps one.
  const ProcessOutcome kept = Cli({"--capture", file});
  // Status 3, and no byte sent: the check comes before connecting.
  EXPECT_EQ(kept.status, 3);
  EXPECT_EQ(kept.err, "vexa-cli: " + file + ": the file exists (--force-overwrite replaces it)\n");
  EXPECT_TRUE(HostBytesOfLastRun().empty());
  EXPECT_EQ(microscope_->PictureCount(), 4u);
  // A name that names no file is refused before the snapshot too.
  for (const std::string& name : {std::string(), folder_ / "new/"}) {
    const ProcessOutcome refused = Cli({"--capture", name});
    EXPECT_EQ(refused.status, 2) << name;
    EXPECT_TRUE(HostBytesOfLastRun().empty()) << name;
  }
  EXPECT_EQ(microscope_->PictureCount(), 4u);
}

TEST_F(VexaCli, KeysArePressedInTheOrderGiven) {
  // Each --key, in either the "--key X" or the "--key=X" form, becomes its key packet in the order
  // given.
  StartMicroscope();
  const uint8_t zoomBefore = microscope_->ZoomCode();
  const ProcessOutcome pressed =
      Cli({"--key", "up", "--key=zoom-in", "--key", "lock", "--key", "center"});
  ASSERT_EQ(pressed.status, 0) << pressed.err;
  // up, zoom-in, lock and center map to Key1, Key8, Key7 and Key3.
  EXPECT_EQ(
      PacketsAfterConnect(),
      (std::vector<std::string>{Packet(PacketCode::Key1), Packet(PacketCode::Key8),
                                Packet(PacketCode::Key7), Packet(PacketCode::Key3), kDetach}));
  // The simulator's zoom changed, so the zoom-in key took effect.
  EXPECT_NE(microscope_->ZoomCode(), zoomBefore);
}

TEST_F(VexaCli, AVanishDuringGetAllKeepsTheWholePicturesAndNamesTheOthers) {
  sim::SimConfig config;
  config.zoomCodes = {0x0F, 0x00, 0x00}; // the first picture is the smallest
  config.vanishAfter = 6000;             // so the second is cut off mid-block
  // The device stays away for 60000 ms, longer than the run.
  config.returnMs = 60000;
  StartMicroscope(config);
  const std::string into = folder_ / "pictures";
  const ProcessOutcome got = Cli({"--get-all", into});
  // Status 3: one picture written, two lost.
  EXPECT_EQ(got.status, 3) << got.err;
  const std::vector<DevicePicture> whole = PicturesOfLastRun();
  // The cut-off block is not whole in the log, so PicturesSent finds only the first picture.
  ASSERT_EQ(whole.size(), 1u);
  EXPECT_EQ(FilesIn(into), std::vector<std::string>{"00000001.jpg"});
  EXPECT_EQ(FileText(into + "/00000001.jpg"), whole[0].jpeg);
  EXPECT_EQ(got.out, FileIn(into, "00000001.jpg") + "\n");
  // The disconnection is reported once, then each picture not downloaded on a line of its own.
  EXPECT_EQ(got.err,
            "vexa-cli: " + PortName(kPort) +
                ": the microscope was disconnected\n"
                "vexa-cli: 00000002.jpg: not downloaded\nvexa-cli: 00000003.jpg: not downloaded\n");
}

TEST_F(VexaCli, CtrlCEndsADownloadWithWholeFilesOnlyAndStopsTheLiveView) {
  // An interrupt during a download leaves only whole files and gives status 130; during a capture
  // it stops the live view before the Detach.
  if (program_.UnderWine()) GTEST_SKIP() << "a signal is no Ctrl-C to a Windows program";
  sim::SimConfig config;
  config.pictures = 6;
  config.lineRate = true;
  config.frameWidth = 640; // a first live frame that takes the line about two seconds
  config.frameHeight = 480;
  StartMicroscope(config);
  const std::string into = folder_ / "pictures";
  ProcessInput input;
  // Once picture 2's file exists, the harness interrupts the process.
  input.interruptWhen = [&] { return fs::exists(into + "/00000002.jpg"); };
  const ProcessOutcome got = Cli({"--get-all", into}, input);
  // Status 130 for an interrupted run.
  EXPECT_EQ(got.status, 130) << got.err;
  // The last 22 characters of standard error, the length of "vexa-cli: interrupted\n"; min keeps a
  // shorter text from giving a start past its end.
  EXPECT_EQ(got.err.substr(got.err.size() - std::min<size_t>(got.err.size(), 22)),
            "vexa-cli: interrupted\n");
  const std::vector<std::string> files = FilesIn(into);
  // At least two files, as the interrupt came after the second; fewer than six, so the run did not
  // finish.
  EXPECT_GE(files.size(), 2u);
  EXPECT_LT(files.size(), 6u);
  const std::vector<DevicePicture> whole = PicturesOfLastRun();
  // Each file left must equal a block the device sent whole; a half-written file would fail here.
  for (const std::string& name : files) {
    const auto sent = std::find_if(whole.begin(), whole.end(), [&](const DevicePicture& picture) {
      return PictureName(picture.pictureId) == name;
    });
    ASSERT_NE(sent, whole.end()) << name;
    EXPECT_EQ(FileText(into + "/" + name), sent->jpeg) << name;
  }

  // The capture is interrupted as soon as the live view is on.
  input.interruptWhen = [&] { return microscope_->LiveOn(); };
  const ProcessOutcome captured = Cli({"--capture", folder_ / "snap.jpg"}, input);
  EXPECT_EQ(captured.status, 130) << captured.err;
  EXPECT_FALSE(fs::exists(folder_ / "snap.jpg"));
  const std::vector<std::string> stopped{Packet(PacketCode::LiveStart),
                                         Packet(PacketCode::LiveStop), kDetach};
  // WaitUntil, since the device may still be logging and stopping after the process has ended.
  EXPECT_TRUE(test::WaitUntil([&] { return PacketsAfterConnect() == stopped; }));
  EXPECT_TRUE(test::WaitUntil([&] { return !microscope_->LiveOn(); }));
}

// The terminal closed (SIGHUP) and a request to end (SIGTERM) end a command as Ctrl-C does: the
// files written are whole, no temporary file stays, and a running live view is stopped before
// the device is detached.
TEST_F(VexaCli, HangUpAndTerminationEndACommandAsCtrlCDoes) {
  if (program_.UnderWine()) GTEST_SKIP() << "no such signals to a Windows program";
  sim::SimConfig config;
  config.pictures = 6;
  config.lineRate = true;
  config.frameWidth = 640;
  config.frameHeight = 480;
  StartMicroscope(config);
  // SIGHUP and SIGTERM in turn, each with a folder of its own.
  for (const int signal : {SIGHUP, SIGTERM}) {
    SCOPED_TRACE(signal);
    const std::string into = folder_ / ("pictures" + std::to_string(signal));
    ProcessInput input;
    // The harness sends this signal in place of its default interrupt.
    input.interruptSignal = signal;
    input.interruptWhen = [&] { return fs::exists(into + "/00000002.jpg"); };
    const ProcessOutcome got = Cli({"--get-all", into}, input);
    EXPECT_EQ(got.status, 130) << got.err;
    for (const auto& entry : fs::directory_iterator(into)) {
      const std::string name = entry.path().filename().string();
      // Every name left must be the record or 12 characters long, the form "00000001.jpg", so a
      // temporary file under a name of any other length fails here.
      EXPECT_TRUE(name == kRecord || name.size() == 12) << name;
    }

    input.interruptWhen = [&] { return microscope_->LiveOn(); };
    const ProcessOutcome captured = Cli({"--capture", folder_ / "snap.jpg"}, input);
    EXPECT_EQ(captured.status, 130) << captured.err;
    const std::vector<std::string> stopped{Packet(PacketCode::LiveStart),
                                           Packet(PacketCode::LiveStop), kDetach};
    EXPECT_TRUE(test::WaitUntil([&] { return PacketsAfterConnect() == stopped; }));
    EXPECT_TRUE(test::WaitUntil([&] { return !microscope_->LiveOn(); }));
  }
}

// Pictures the device does not have are named in one line, however many were asked for.
TEST_F(VexaCli, PicturesTheDeviceLacksAreNamedInOneLine) {
  StartMicroscope();
  const std::string into = folder_ / "pictures";
  // Asks for 65535 pictures from a device that holds three.
  const ProcessOutcome got = Cli({"--get", "1-65535", into});
  // Status 3: three written, the rest missing.
  EXPECT_EQ(got.status, 3);
  EXPECT_EQ(got.err, "vexa-cli: no pictures 4-65535 on the microscope\n");
  EXPECT_EQ(FilesIn(into).size(), 3u);
  const ProcessOutcome some = Cli({"--get", "1", "5", "7", "9-12", into, "--new"});
  // Missing numbers are joined into ranges, "5, 7, 9-12", and picture 1, already held, gives the
  // nothing-new line.
  EXPECT_EQ(some.err, "vexa-cli: no pictures 5, 7, 9-12 on the microscope\n"
                      "vexa-cli: nothing new: " +
                          into + " holds the picture already\n");
}

// More pictures than a table of 64 would hold: every one is listed, downloaded and named.
TEST_F(VexaCli, EveryPictureTheDeviceListsIsListedAndDownloaded) {
  sim::SimConfig config;
  config.pictures = 70;
  StartMicroscope(config);
  const ProcessOutcome listed = Cli({"--list"});
  ASSERT_EQ(listed.status, 0) << listed.err;
  // One line per picture.
  EXPECT_EQ(std::count(listed.out.begin(), listed.out.end(), '\n'), 70);
  // Finds the last name in the list; the substr checks that the text there is that name.
  EXPECT_EQ(listed.out.substr(listed.out.rfind("00000070.jpg")).substr(0, 12), "00000070.jpg");

  const std::string into = folder_ / "all";
  const ProcessOutcome got = Cli({"--get-all", into});
  ASSERT_EQ(got.status, 0) << got.err;
  const std::vector<DevicePicture> sent = PicturesOfLastRun();
  ASSERT_EQ(sent.size(), 70u);
  EXPECT_EQ(FilesIn(into).size(), 70u);
  EXPECT_EQ(FileText(into + "/00000070.jpg"), sent.back().jpeg);

  // By name and range, into the folder it runs in.
  const std::string here = folder_ / "here";
  fs::create_directories(here);
  ProcessInput input;
  input.workingFolder = here;
  // A name and a range with no folder after them, so the pictures go into the working folder.
  const ProcessOutcome some = Cli({"--get", "00000064.jpg", "69-70"}, input);
  ASSERT_EQ(some.status, 0) << some.err;
  EXPECT_EQ(FilesIn(here),
            (std::vector<std::string>{"00000064.jpg", "00000069.jpg", "00000070.jpg"}));

  const ProcessOutcome absent = Cli({"--get", "71", into});
  EXPECT_EQ(absent.status, 1);
  // Picture 71 is beyond the device's 70.
  EXPECT_EQ(absent.err, "vexa-cli: no picture 71 on the microscope\n");
}

TEST_F(VexaCli, AListOfThousandsOfEntriesArrivesWhole) {
  // A list of 5000 entries must arrive whole: one JSON line each, the last numbered 5000.
  sim::SimConfig config;
  config.listEntries = 5000;
  StartMicroscope(config);
  const ProcessOutcome listed = Cli({"--list", "--json"});
  ASSERT_EQ(listed.status, 0) << listed.err;
  EXPECT_EQ(std::count(listed.out.begin(), listed.out.end(), '\n'), 5000);
  EXPECT_NE(listed.out.find("\"number\": 5000,"), std::string::npos);
}

// Blocks a lying device sends: only a whole JPEG becomes a file; the others are named.
TEST_F(VexaCli, ABlockThatIsNoWholeJpegIsNamedAndNoFileWritten) {
  std::vector<uint8_t> encoded;
  ASSERT_TRUE(EncodeJpegBytes(test::Quadrants(320, 240), encoded, 90));
  const sim::Bytes whole(encoded.data(), encoded.data() + encoded.size());
  const std::string jpeg(whole.begin(), whole.end());
  // 320 bytes of text, no JPEG.
  const sim::Bytes text(320, 'x');
  // The list announces the real size for pictures 1 and 4, but 8193 for 2 and 3, which send 0 and
  // 10 bytes.
  const std::vector<sim::ListEntry> entries{
      {MakePictureId(1, 0), static_cast<uint32_t>(whole.size())},
      {MakePictureId(2, 0), 8193},
      {MakePictureId(3, 0), 8193},
      {MakePictureId(4, 0), 320}};
  // Blocks by picture number: a whole JPEG, an empty block, the JPEG's first 10 bytes, and the
  // text.
  test::ScriptedDevice device(
      ports_, kPort, entries,
      {{1, whole}, {2, {}}, {3, sim::Bytes(whole.begin(), whole.begin() + 10)}, {4, text}});
  ASSERT_TRUE(device.Ok());
  // The COM link is made by hand, as no simulator was started; microscope_ stays null, so Cli does
  // not retry.
  MapComPort(ports_ + "/ttyUSB" + std::to_string(kPort));
  const std::string into = folder_ / "pictures";
  const ProcessOutcome got = Cli({"--get-all", into});
  EXPECT_EQ(got.status, 3);
  EXPECT_EQ(FilesIn(into), std::vector<std::string>{"00000001.jpg"});
  EXPECT_EQ(FileText(into + "/00000001.jpg"), jpeg);
  // Size mismatches are reported first, for 2 and 3; picture 4's size matched, so it appears only
  // among the damaged.
  EXPECT_EQ(
      got.err,
      "vexa-cli: 00000002.jpg: 0 bytes arrived where the list announced 8193\n"
      "vexa-cli: 00000003.jpg: 10 bytes arrived where the list announced 8193\n"
      "vexa-cli: 00000002.jpg: the picture data is damaged (not a whole JPEG); no file written\n"
      "vexa-cli: 00000003.jpg: the picture data is damaged (not a whole JPEG); no file written\n"
      "vexa-cli: 00000004.jpg: the picture data is damaged (not a whole JPEG); no file written\n");

  // Both pictures asked for are damaged: status 1, and the folder, made even so, stays empty.
  const ProcessOutcome none = Cli({"--get", "2", "4", folder_ / "none"});
  EXPECT_EQ(none.status, 1) << "nothing was written";
  EXPECT_TRUE(FilesIn(folder_ / "none").empty());
}

// Blocks that begin with FF D8 and end with FF D9 but are no picture: only a block that decodes
// becomes a file; the others are named, and the status says that not all arrived.
TEST_F(VexaCli, ABlockThatDoesNotDecodeIsNamedAndNoFileWritten) {
  std::vector<uint8_t> encoded;
  ASSERT_TRUE(EncodeJpegBytes(test::Quadrants(320, 240), encoded, 90));
  const sim::Bytes whole(encoded.data(), encoded.data() + encoded.size());
  sim::Bytes zeros(4000, 0);
  // 4000 zero bytes between a start and an end marker.
  zeros[0] = 0xFF, zeros[1] = 0xD8, zeros[3998] = 0xFF, zeros[3999] = 0xD9;
  // The first half of the real JPEG, closed with an end marker.
  sim::Bytes half(whole.begin(), whole.begin() + static_cast<long>(whole.size() / 2));
  half.insert(half.end(), {0xFF, 0xD9});
  // Picture 1 is whole; pictures 2 to 4 only look like a JPEG at their ends.
  std::vector<sim::Bytes> blocks{whole, {0xFF, 0xD8, 0xFF, 0xD9}, zeros, half};
  // The Windows test build has no decoder: it judges by the markers, and the half picture's hold.
  if (program_.UnderWine()) blocks.pop_back();
  std::vector<sim::ListEntry> entries;
  std::map<uint32_t, sim::Bytes> pictures;
  // Each entry announces its block's real size, so no size lines appear, only the damaged ones.
  for (uint32_t number = 1; number <= blocks.size(); ++number) {
    entries.push_back({MakePictureId(number, 0), static_cast<uint32_t>(blocks[number - 1].size())});
    pictures[number] = blocks[number - 1];
  }
  test::ScriptedDevice device(ports_, kPort, entries, pictures);
  ASSERT_TRUE(device.Ok());
  MapComPort(ports_ + "/ttyUSB" + std::to_string(kPort));
  const std::string into = folder_ / "pictures";
  const ProcessOutcome got = Cli({"--get-all", into});
  EXPECT_EQ(got.status, 3);
  EXPECT_EQ(FilesIn(into), std::vector<std::string>{"00000001.jpg"});
  std::string damaged;
  // Names for single-digit numbers, e.g. "00000003.jpg".
  for (uint32_t number = 2; number <= blocks.size(); ++number)
    damaged += "vexa-cli: 0000000" + std::to_string(number) +
               ".jpg: the picture data is damaged (not a whole JPEG); no file written\n";
  EXPECT_EQ(got.err, damaged);
}

// A device that stalls longer than the host waits, and one that gives a block up: each costs
// the one picture, and the others arrive whole.
TEST_F(VexaCli, AStalledOrCutOffBlockCostsOnlyItsOwnPicture) {
  struct Case {
    const char* what;
    sim::SimConfig config;
  };
  sim::SimConfig stall;
  stall.stallAfter = 4000;
  // The simulator pauses for stallMs, 8000 ms, at the point stallAfter sets.
  stall.stallMs = 8000;
  sim::SimConfig cutOff;
  cutOff.cutOff = true;
  // Each Case is a copy, so its config can be changed inside the loop.
  for (Case c : {Case{"stall", stall}, Case{"cut off", cutOff}}) {
    SCOPED_TRACE(c.what);
    c.config.lineRate = true;
    c.config.zoomCodes = {0x00}; // pictures of the same, larger size
    StartMicroscope(c.config);
    const std::string into = folder_ / c.what;
    const ProcessOutcome got = Cli({"--get-all", into, "--quiet"});
    EXPECT_EQ(got.status, 3) << got.err;
    // Only picture 1 is lost, named once.
    EXPECT_EQ(got.err, "vexa-cli: 00000001.jpg: it did not arrive from the microscope\n");
    // Pictures 2 and 3 arrive whole after the lost one.
    EXPECT_EQ(FilesIn(into), (std::vector<std::string>{"00000002.jpg", "00000003.jpg"}));
    for (const DevicePicture& picture : PicturesOfLastRun()) {
      if (PictureNumberOf(picture.pictureId) > 1) {
        EXPECT_EQ(FileText(into + "/" + PictureName(picture.pictureId)), picture.jpeg);
      }
    }
    // The simulator is destroyed before the next case starts another on the same port.
    microscope_.reset();
  }
}

// A file of a picture's name but other content is kept unless --force-overwrite or a "y" on a
// terminal replaces it; --skip-existing keeps it with status 0.
TEST_F(VexaCli, AnExistingDifferentFileIsKeptUnlessReplacingIsAskedFor) {
  StartMicroscope();
  const std::string into = folder_ / "pictures";
  ASSERT_EQ(Cli({"--get-all", into}).status, 0);
  const std::string picture = FileText(into + "/00000002.jpg");
  const std::string mine = "my own notes, not a picture";
  struct Case {
    std::vector<std::string> options;
    ProcessInput input;
    int status;
    bool replaced;
  };
  // Options, input, expected status, and whether picture 2's file ends up as the device's picture.
  const Case cases[] = {
      {{}, {}, 3, false},
      {{"--skip-existing"}, {}, 0, false},
      {{"--force-overwrite"}, {}, 0, true},
      {{}, ProcessInput{.text = "n\n", .terminal = true}, 0, false},
      {{}, ProcessInput{.text = "y\n", .terminal = true}, 0, true},
  };
  for (const Case& c : cases) {
    // Terminal cases are left out under Wine.
    if (c.input.terminal && program_.UnderWine()) continue;
    std::vector<std::string> arguments{"--get-all", into};
    arguments.insert(arguments.end(), c.options.begin(), c.options.end());
    // Traced by the last argument and, for terminal cases, the answer typed.
    SCOPED_TRACE(arguments.back() + (c.input.terminal ? " on a terminal " + c.input.text : ""));
    // Written again before each case, since an earlier case may have replaced it.
    folder_.WriteFile("pictures/00000002.jpg", mine);
    const ProcessOutcome got = Cli(arguments, c.input);
    EXPECT_EQ(got.status, c.status) << got.err;
    EXPECT_EQ(FileText(into + "/00000002.jpg"), c.replaced ? picture : mine);
    // No extra file: the kept file is not saved under another name.
    EXPECT_EQ(FilesIn(into).size(), 3u);
    // Only the status-3 case names the kept file.
    if (c.status == 3) {
      EXPECT_EQ(got.err,
                "vexa-cli: " + FileIn(into, "00000002.jpg") +
                    ": a different file of that name is kept (--force-overwrite replaces it)\n");
    }
  }
}

// What cannot be read or written is found before a byte reaches the device.
TEST_F(VexaCli, FilesAndFoldersThatCannotBeUsedAreRefusedBeforeConnecting) {
  if (program_.UnderWine()) GTEST_SKIP() << "POSIX files";
  // Unusable paths end with status 2 and one line naming them, before a byte is sent.
  StartMicroscope();
  const std::string fifo = folder_ / "fifo";
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  const std::string huge = folder_ / "huge.jpg";
  { std::ofstream(huge).put('x'); }
  // Grown without writing data to 300 << 20 = 314572800 bytes, the number the error shows.
  fs::resize_file(huge, 300u << 20); // sparse
  folder_.WriteFile("plain", "a file");
  struct Case {
    std::vector<std::string> arguments;
    std::string error;
  };
  // A single name of 300 characters, which the system refuses as too long.
  const std::string tooLong = folder_ / std::string(300, 'd');
  const Case cases[] = {
      {{"--upload", folder_.Path()}, folder_.Path() + ": is a folder, not a picture file"},
      {{"--upload", fifo}, fifo + ": not a regular file"},
      {{"--upload", "/dev/zero"}, "/dev/zero: not a regular file"},
      {{"--upload", huge}, huge + ": too large for a picture (314572800 bytes)"},
      {{"--upload", folder_ / "absent.jpg"},
       folder_ / "absent.jpg" + ": No such file or directory"},
      {{"--get-all", tooLong}, tooLong + ": cannot make the folder: File name too long"},
      {{"--get-all", folder_ / "plain"}, folder_ / "plain" + ": not a folder"},
      {{"--get-all", "/proc/self/pictures"},
       "/proc/self/pictures: cannot make the folder: No such file or directory"},
      // A folder that takes no files, even root's: the system's words for it.
      {{"--get", "1", "/proc/self"}, "/proc/self: No such file or directory"},
      {{"--capture", "/proc/self/shot.jpg"}, "/proc/self/shot.jpg: No such file or directory"},
      {{"--capture", folder_.Path() + "/"}, folder_.Path() + "/: is a folder"},
  };
  // Each case must give status 2 and exactly its line on standard error.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.arguments.front() + " " + c.arguments.back());
    const ProcessOutcome outcome = Cli(c.arguments);
    EXPECT_EQ(outcome.status, 2);
    EXPECT_EQ(outcome.err, "vexa-cli: " + c.error + "\n");
    EXPECT_TRUE(HostBytesOfLastRun().empty());
  }
  // The plain file refused as a folder is left as it was.
  EXPECT_EQ(FileText(folder_ / "plain"), "a file");
}

// Usage mistakes end with status 2, nothing on standard output, and an error line followed by the
// usage; --help prints to standard output with status 0.
TEST(VexaCliCommandLine, MistakesEndWithStatus2AndTheUsage) {
  // No simulator is started for these runs.
  const ProgramUnderTest program;
  const std::vector<std::vector<std::string>> mistakes{{},
                                                       {"--frobnicate"},
                                                       {"--list", "--get-all", "out"},
                                                       {"--get", "out"},
                                                       {"--get", "1", "x", "out"},
                                                       {"--delete"},
                                                       {"--port", "256", "--list"},
                                                       {"--key", "sideways"},
                                                       {"--json", "--get-all", "out"},
                                                       {"--list", "--new"},
                                                       {"--list=now"},
                                                       {"--capture"}};
  for (const auto& arguments : mistakes) {
    const ProcessOutcome outcome = program.Run(arguments, {});
    std::string line;
    for (const std::string& argument : arguments) line += argument + " ";
    EXPECT_EQ(outcome.status, 2) << line;
    EXPECT_EQ(outcome.out, "") << line;
    // rfind from position 0 finds only a match at the start, so this checks that standard error
    // begins with "vexa-cli: ".
    EXPECT_EQ(outcome.err.rfind("vexa-cli: ", 0), 0u) << line << outcome.err;
    EXPECT_NE(outcome.err.find("\nusage: vexa-cli [--port N|PATH] [--quiet] COMMAND\n"),
              std::string::npos)
        << line;
  }
  const ProcessOutcome help = program.Run({"--help"}, {});
  EXPECT_EQ(help.status, 0);
  EXPECT_EQ(help.out.rfind("usage: vexa-cli", 0), 0u);
  EXPECT_NE(help.out.find("Exit status:"), std::string::npos);
  // A line of the help text, wrapped in its column layout.
  EXPECT_NE(help.out.find("the\n                          microscope keeps the snapshot as a new "
                          "picture too"),
            std::string::npos);
}

// The last value of --get shaped as pictures but naming none is refused, never taken as the
// folder; one shaped as a folder name is a folder.
TEST(VexaCliCommandLine, ALastValueShapedAsPicturesIsNoFolder) {
  const ProgramUnderTest program;
  test::TempFolder here;
  ProcessInput input;
  input.workingFolder = here.Path();
  // VEXA_PORT_DIR names a folder that does not exist, so no microscope can be found.
  input.environment = {{"VEXA_PORT_DIR", here / "no-ports"}};
  // A range too long, an empty element, a number of 2^64, zero, and a descending range.
  for (const std::string value : {"1-99999999", "a,,b", "18446744073709551616", "0", "3-1"}) {
    const ProcessOutcome outcome = program.Run({"--get", "1", value}, input);
    EXPECT_EQ(outcome.status, 2) << value;
    EXPECT_EQ(outcome.err.rfind("vexa-cli: --get: '" + value +
                                    "' is not a picture number, name or range (numbers 1 to "
                                    "16777215, a range of at most 65535, one per value)\n",
                                0),
              0u)
        << outcome.err;
  }
  // Nothing was made in the working folder: each value was refused, not taken as a folder.
  EXPECT_TRUE(fs::is_empty(here.Path()));
  // A date is a folder's name: the folder is made, then no microscope is found.
  const ProcessOutcome dated = program.Run({"--get", "1", "2026-12-17"}, input);
  // Status 1 from finding no microscope, after the folder was made.
  EXPECT_EQ(dated.status, 1) << dated.err;
  EXPECT_TRUE(fs::is_directory(here / "2026-12-17"));
  for (const char* command : {"--capture", "--upload"}) {
    // An empty file name is refused with status 2.
    const ProcessOutcome empty = program.Run({command, ""}, input);
    EXPECT_EQ(empty.status, 2);
    EXPECT_EQ(empty.err.rfind(std::string("vexa-cli: ") + command + " needs a file name\n", 0), 0u)
        << empty.err;
  }
}

TEST(VexaCliProgress, FiguresOfATransfer) {
  // Bytes done, total bytes, seconds elapsed; KB are 1000 bytes. 24600 bytes in 2 s is 12.3 KB/s,
  // and the 141400 left take about 11.5 s, shown as 0:11.
  EXPECT_EQ(cli::TransferFigures(24600, 166000, 2.0), "24.6 of 166.0 KB  12.3 KB/s  0:11 left");
  // With the transfer complete no time left is shown: 166000 bytes in 14 s is 11.9 KB/s.
  EXPECT_EQ(cli::TransferFigures(166000, 166000, 14.0), "166.0 of 166.0 KB  11.9 KB/s");
  // With nothing received yet, neither a rate nor a time is shown.
  EXPECT_EQ(cli::TransferFigures(0, 8000, 0.5), "0.0 of 8.0 KB");
}

} // namespace
} // namespace vexa
