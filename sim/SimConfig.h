#pragma once
// Everything that shapes one simulated microscope: its port, its pictures, its timings and the
// faults it plays. The program fills it from its options; tests fill it directly.
#include <cstdint>
#include <string>
#include <vector>

namespace vexa::sim {

struct SimConfig {
  // Port: linked as <portDir>/ttyUSB<portNumber>.
  std::string portDir = ".";
  int portNumber = 0;

  // Pictures held at start; their zoom codes are taken from zoomCodes in turn.
  int pictures = 3;
  std::vector<uint8_t> zoomCodes{0x00, 0x05, 0x0F, 0x20, 0x2A, 0x2F};
  // Total bytes of stored pictures the memory holds; 0 means no limit.
  uint64_t memoryLimit = 0;
  // JPEG quality of the stored pictures (lowered when one would not fit a block).
  int pictureQuality = 85;
  // Seed of the synthetic specimen.
  uint32_t seed = 1;

  // Notices (Probe, ProbeAck, MemoryFull) are followed by one filler byte.
  bool noticeFiller = false;

  // Timings.
  int probeDelayMs = 20;
  int frameRate = 15;
  int frameWidth = 320;
  int frameHeight = 240;
  // Pace device -> host bytes as a 115200 bit/s line would (10 bits per byte).
  bool lineRate = false;

  // Faults. Counts of -1 (or 0 for garbage and listEntries) switch them off.
  int stallAfter = -1; // first transfer longer than this many bytes pauses after them
  int stallMs = 2000;  // for this long
  int garbage = 0;     // bytes of garbage before every answer
  bool deviceProbe = false;
  int deviceProbeMs = 1500;   // period of device-initiated probes
  bool injectAck = false;     // an Ack packet after every answer
  bool injectDiscard = false; // a DiscardBlock packet after every answer
  bool cutOff = false;        // a picture block stops half-way, for good
  int cutOffAt = 1;           // which picture block it strikes (1: the first)
  int cutOffSilenceMs = 0;    // and the device then says nothing for this long
  int vanishAfter = -1; // the port disappears after this many bytes of the first long transfer
                        // (a picture sent, or an upload received)
  int returnMs = 3000;  // and comes back after this long
  int listEntries = 0;  // announce at least this many list entries
  bool oversizedBlocks = false; // picture blocks claim more data than Param can carry
  bool badFrames = false;       // every second live frame does not decode

  // Every byte each way, one line per chunk; empty: no log.
  std::string wireLog;
};

} // namespace vexa::sim
