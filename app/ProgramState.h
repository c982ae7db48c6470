#pragma once
// Program-wide state, one object per subsystem, created by the start-up and owned by the
// main window for the life of the run.
#include <atomic>
#include <memory>
#include <string>

#include "texts/MessageCatalogue.h"
#include "app/Settings.h"
#include "pictures/FillCache.h"
#include "pictures/PictureDrawing.h"
#include "pictures/FrameRing.h"
#include "pictures/Preview.h"
#include "pictures/RenderAndCache.h"

namespace vexa {

// What the window shows of the device's pictures, shared with the live frames' composing.
struct ShownPictures {
  // The PictureId of the picture last shown from the list, and that of the last live frame
  // composed (number and zoom code, each).
  std::atomic<uint32_t> currentPictureId{0};
  std::atomic<uint32_t> liveFrameId{0};
  // Published copies of the overlay check boxes, for the live frames.
  std::atomic<bool> showMagnification{false};
  std::atomic<bool> showRuler{false};
  // A download has asked for every picture; FillCache takes over and clears it.
  std::atomic<bool> downloadFinished{false};
  FillCacheRun fillCache; // the window thread's
};

struct Rendering {
  std::unique_ptr<FrameRing> frameRing; // made by the start-up, before the workers
  QImage previewPicture = BlackPicture(kPanelWidth, kPanelHeight);
  RenderScratch renderScratch; // the pictures RenderAndCache reuses
};

struct Configuration {
  Settings settings;
  MessageCatalogue messages;
  CurrentLanguage language;
  std::string startupFolder;
  std::string cacheFolder;
  // The user's settings file read over System.ini (an installed vexa); empty: the choice of
  // language is kept in System.ini of the start-up folder.
  std::string userSettingsFile;
};

struct ProgramState {
  ShownPictures shown;
  Rendering rendering;
  Configuration config;
};

} // namespace vexa
