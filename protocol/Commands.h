#pragma once
// What a client asks of the session: one type per action, carrying its arguments. A command
// names an action, not a packet: its procedure decides what goes on the wire.
#include <cstdint>
#include <string>
#include <variant>
#include <vector>

namespace vexa {

enum class RemoteKey { Up, Left, Centre, Right, Down, ZoomOut, Lock, ZoomIn };

namespace command {

// Scans the ports (no number and no path), or tries only the one given.
struct Connect {
  static constexpr int kAnyPort = -1;
  int portNumber = kAnyPort;
  std::string path;
};
struct ListPictures {};
// Lists the pictures, then downloads every one.
struct DownloadAll {};
// Downloads these pictures (PictureIds) of the list reported last, in this order.
struct DownloadPictures {
  std::vector<uint32_t> pictureIds;
};
// The client has asked the user before it asks for either.
struct DeletePicture {
  uint32_t pictureId = 0;
};
struct DeleteAllPictures {};
// 1 to 65534 bytes; none only ends an upload the client began.
struct UploadPicture {
  std::vector<uint8_t> jpeg;
};
struct StartLiveView {};
struct StopLiveView {};
struct TakeSnapshot {};
struct PressKey {
  RemoteKey key = RemoteKey::Up;
};

} // namespace command

using Command =
    std::variant<command::Connect, command::ListPictures, command::DownloadAll,
                 command::DownloadPictures, command::DeletePicture, command::DeleteAllPictures,
                 command::UploadPicture, command::StartLiveView, command::StopLiveView,
                 command::TakeSnapshot, command::PressKey>;

} // namespace vexa
