#pragma once
// Request codes of the command thread. Packet-based ones equal the packet's first two bytes
// read as a little-endian number.
#include <atomic>
#include <cstdint>

#include "protocol/Packets.h"

namespace vexa {

enum RequestCode : uint16_t {
  ReqNone = 0,
  ReqDownloadAll = HeaderWord(PacketCode::ListPictures),      // 0x21F8
  ReqDeleteSelected = HeaderWord(PacketCode::DeletePicture),  // 0x23F8
  ReqDeleteAll = HeaderWord(PacketCode::DeleteAllPictures),   // 0x24F8
  ReqUpload = HeaderWord(PacketCode::UploadPicture),          // 0x27F8
  ReqSnapshot = HeaderWord(PacketCode::TakeSnapshot),         // 0x28F8
  ReqLiveView = HeaderWord(PacketCode::LiveStart),            // 0x29F8
  ReqLiveViewStop = HeaderWord(PacketCode::LiveStop),         // 0x2AF8
  ReqConnect = 0xFFE1,
  ReqKeyUp = 0xFFE2,
  ReqKeyLeft = 0xFFE3,
  ReqKeyCentre = 0xFFE4,
  ReqKeyRight = 0xFFE5,
  ReqKeyDown = 0xFFE6,
  ReqKeyZoomOut = 0xFFE7,
  ReqKeyLock = 0xFFE8,
  ReqKeyZoomIn = 0xFFE9,
  ReqListPictures = 0xFFEA,
  ReqDownloadRows = 0xFFEB,
};

// The one pending request of the command thread.
using CommandRequestSlot = std::atomic<uint16_t>;

} // namespace vexa
