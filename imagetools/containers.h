// The wheel-path cameras' image containers: five pictures of one camera in
// one ".ima" file, split into the camera's picture files and log records.
//
// A container is "<folder><set>/IMAGE3/<F>/<set:3><camera><number:5>.ima"
// (IMAGE4 for camera 4), its number counting through the set and folder F
// holding the numbers F x 1000 to F x 1000 + 999. Its 48-byte header holds
// the five image numbers (offset 0) and the five picture lengths (offset
// 20), little-endian int32s; the pictures follow back to back. The split
// itself, ExplodeImageContainers, is in services.h.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

namespace kv {

inline constexpr int kContainerImages = 5;
inline constexpr size_t kContainerHeaderBytes = 48;
inline constexpr int32_t kContainerPictureCapacity = 200000;
inline constexpr int32_t kContainersPerFolder = 1000;
// After the last container found, this many further folders are probed.
inline constexpr int32_t kContainerFolderMisses = 20;

struct ContainerHeader {
  std::array<int32_t, kContainerImages> images{};
  std::array<int32_t, kContainerImages> lengths{};
};

// The header from a container's first bytes. False, and the container is
// passed over, when there are fewer than 48 bytes, a length lies outside 0
// to 200000 or an image number is negative.
bool ReadContainerHeader(const uint8_t* bytes, size_t size, ContainerHeader& out);

// The container file of a camera (3 or 4) in the folder of the set's images.
std::string ContainerPath(const std::string& folder, int32_t set, int camera, int32_t folderNumber, int32_t number);


}  // namespace kv
