// The images inside a Windows icon (.ico) file, for toolkits that cannot read one themselves.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace torvelan::ico {

// The PNG-encoded images of an .ico file, in directory order. Empty when bytes are not an icon or
// hold only bitmap (DIB) images; an entry pointing outside the file is skipped. Never throws on data.
std::vector<std::string_view> png_images(std::string_view bytes);

}  // namespace torvelan::ico
