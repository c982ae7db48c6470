#pragma once
// What a device session tells its client (the window, the command-line tool, a test) about the
// device, in the session's own terms. Calls come on the session's own threads (the command
// thread, the reply parser) in the order things happen; each returns at once: none waits for
// the client. The client decides what each means on its screen, and asks its user
// what it wants to ask before it calls an intent or after the event, on its own thread. Pictures
// are named by their PictureId (number and zoom code).
#include <cstdint>
#include <string>
#include <vector>

#include "protocol/ImageBuffer.h"
#include "protocol/PictureTable.h"
#include "protocol/ScanReport.h"

namespace vexa {

class SessionEvents {
public:
  virtual ~SessionEvents() = default;

  // Progress of the running command, 0..100; Connect's scan reports half the place in the scan
  // order of the port it tries, which goes up to 127.
  virtual void ProgressChanged(int value) = 0;

  // A device on port answered the probe; the session attaches it next.
  virtual void Connected(const std::string& port) = 0;
  // Connect has tried its ports: which one answered (empty when none did), and which it passed
  // over.
  virtual void ScanEnded(const ScanReport& report) = 0;

  // The device's picture list, in its order (the rows of a picture list).
  virtual void PicturesListed(const std::vector<PictureEntry>& entries) = 0;
  // The device did not send its list in time.
  virtual void ListDidNotArrive() = 0;
  // Download all found an empty list: nothing is downloaded.
  virtual void NothingToDownload() = 0;
  // A download asks for its pictures one after the other from now on.
  virtual void DownloadBegan() = 0;
  // The wait for a picture has ended: it arrived (its bytes, as received), or it did not.
  virtual void PictureArrived(uint32_t pictureId, SharedBytes jpeg) = 0;
  virtual void PictureMissing(uint32_t pictureId) = 0;
  // Every picture asked for has been asked for.
  virtual void DownloadFinished() = 0;
  // The picture was deleted on the device.
  virtual void PictureDeleted(uint32_t pictureId) = 0;
  // Every picture was deleted on the device; downloadedIds are the pictures that had arrived.
  virtual void AllPicturesDeleted(const std::vector<uint32_t>& downloadedIds) = 0;

  // The live stream was asked for; frames follow through LiveFrame.
  virtual void LiveViewBegan() = 0;
  // One frame of the live stream (the reply parser's thread); true when it was shown.
  virtual bool LiveFrame(uint32_t pictureId, const uint8_t* jpeg, uint32_t length) = 0;

  // A snapshot was asked for; SnapshotEnded follows on every way out.
  virtual void SnapshotBegan() = 0;
  // The device answered the snapshot: its picture, or nullptr when none arrived whole.
  virtual void SnapshotTaken(SharedBytes jpeg) = 0;
  // The snapshot counter is used up: the snapshot gets no name and is not saved.
  virtual void SnapshotCounterFull() = 0;
  // The snapshot counter has advanced: the client may save SnapshotTaken's picture, proposedName
  // ("P" + date + "_" + counter + ".jpg") proposed. It decides after SnapshotEnded; the command
  // never waits for it.
  virtual void SnapshotNamed(const std::string& proposedName) = 0;
  virtual void SnapshotEnded() = 0;

  // The device took every packet of an uploaded picture.
  virtual void UploadSent() = 0;
  // The upload has ended, however it went.
  virtual void UploadEnded() = 0;

  // The device reports its memory full (the reply parser's thread; never waits).
  virtual void MemoryFull() = 0;
  // The device has gone: the port hung up, failed, or took a write only in part. The session
  // has closed the port (after a connect that was running has ended) and ended the running
  // command's wait.
  virtual void DeviceLost() = 0;
  // The command thread has carried out what it was asked and waits (the command thread); a
  // client that waits for the session to settle may look again.
  virtual void CommandsSettled() {}
};

} // namespace vexa
