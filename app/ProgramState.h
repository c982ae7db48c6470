#pragma once
// Program-wide state, one object per subsystem, created by the start-up and owned by the
// main window for the life of the run.
#include <atomic>
#include <memory>
#include <string>

#include "app/MessageCatalogue.h"
#include "app/Settings.h"
#include "protocol/PictureTable.h"
#include "platform/Bitmap.h"
#include "platform/CriticalSection.h"
#include "protocol/DeviceState.h"
#include "protocol/ImageBuffer.h"
#include "protocol/RequestCodes.h"
#include "protocol/SnapshotState.h"
#include "render/FrameRing.h"
#include "render/Preview.h"
#include "render/RenderAndCache.h"
#include "serial/ReceiveBuffer.h"
#include "serial/SerialPort.h"

namespace vexa {

struct SerialLink {
  TCriticalSection receiveLock;
  ReceiveBuffer receiveBuffer;
  SerialPort serialPort{receiveBuffer, receiveLock};
};

struct DeviceExchange {
  DeviceState state;
  PictureTable pictureTable;
  ImageBuffer downloadedPictures;
  ImageBuffer snapshotPictures;
  CommandRequestSlot commandRequest{ReqNone};
  SnapshotState snapshot;
  // The picture last shown from the list, and the word of the last live frame.
  std::atomic<uint32_t> currentPictureId{0};
  std::atomic<uint32_t> currentPictureNumber{0};
  // Published copies of the overlay check boxes, for the live frames.
  std::atomic<bool> showMagnification{false};
  std::atomic<bool> showRuler{false};
};

struct Rendering {
  std::unique_ptr<FrameRing> frameRing;  // made by the start-up, before the workers
  TBitmap previewPicture{kPanelWidth, kPanelHeight};
  RenderScratch renderScratch;  // the bitmaps RenderAndCache reuses
};

struct Configuration {
  Settings settings;
  MessageCatalogue messages;
  CurrentLanguage language;
  std::string startupFolder;
  std::string cacheFolder;
  bool snapshotMode = false;
};

struct ProgramState {
  SerialLink serial;
  DeviceExchange device;
  Rendering rendering;
  Configuration config;
};

} // namespace vexa
