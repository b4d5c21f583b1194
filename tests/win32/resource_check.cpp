// Checks the Windows resources of a program file: the icon group with id 1, the version
// information and the manifest.  With no argument it checks its own file, which links the
// same resource objects as qorvel.exe, and also that the manifest took effect (Common
// Controls v6); given a path (e.g. of qorvel.exe) it checks that file's resources.
// Prints one line per check and exits with 0 only when all of them pass.

#include <windows.h>
#include <commctrl.h>

#include "qorvel_version.h"

#include <array>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

namespace {

int failures = 0;

// Prints passed checks too and lets the run go on. A check that later steps rely on must be tested
// again by the caller, as it returns nothing.
void Report(bool passed, const char* what, const std::string& detail = {}) {
  std::printf("%s  %s%s%s\n", passed ? "ok  " : "FAIL", what, detail.empty() ? "" : ": ",
              detail.c_str());
  if (!passed) ++failures;
}

std::string Narrow(std::wstring_view text) {
  if (text.empty()) return {};
  const int length = WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()),
                                         nullptr, 0, nullptr, nullptr);
  std::string out(static_cast<std::size_t>(length), '\0');
  WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), out.data(), length,
                      nullptr, nullptr);
  return out;
}

// The result is a number carried in a pointer, not a string, and must not be read as one.
const wchar_t* ResourceId(WORD id) { return MAKEINTRESOURCEW(id); }

// The view points into the loaded module: nothing is freed, and it is valid as long as the module
// stays loaded. An empty view stands for a failure at any step.
std::string_view ResourceBytes(HMODULE module, WORD id, const wchar_t* type) {
  HRSRC found = FindResourceW(module, ResourceId(id), type);
  if (found == nullptr) return {};
  HGLOBAL loaded = LoadResource(module, found);
  const void* data = loaded != nullptr ? LockResource(loaded) : nullptr;
  if (data == nullptr) return {};
  return {static_cast<const char*>(data), SizeofResource(module, found)};
}

// Layout of an icon group resource (the .ico directory with resource ids for offsets).
#pragma pack(push, 2)
struct GroupIconHeader {
  WORD reserved;
  WORD type;
  WORD count;
};
// Packed to 2 bytes an entry takes 14 bytes. With default alignment it would be padded to 16, and
// each entry after the first would be read from the wrong place.
struct GroupIconEntry {
  BYTE width;
  BYTE height;
  BYTE colours;
  BYTE reserved;
  WORD planes;
  WORD bits_per_pixel;
  DWORD bytes;
  // The id of the separate icon resource that holds this image's bits.
  WORD id;
};
#pragma pack(pop)

struct IconImage {
  int size;
  DWORD bytes;
};
// Each size is a 40-byte header, 4 bytes per pixel and a 1-bit mask with rows padded to 4 bytes.
// For 48 pixels that is 40 + 9216 + 48 * 8 = 9640. The order must match the group's, as entries
// are compared by index.
constexpr std::array<IconImage, 3> kIconImages = {{{16, 1128}, {32, 4264}, {48, 9640}}};

void CheckIconGroup(HMODULE module) {
  const std::string_view group = ResourceBytes(module, 1, ResourceId(14));  // RT_GROUP_ICON
  Report(group.size() >= sizeof(GroupIconHeader), "icon group 1 exists");
  if (group.size() < sizeof(GroupIconHeader)) return;
  GroupIconHeader header;
  std::memcpy(&header, group.data(), sizeof header);
  // Three images make 6 + 3 * 14 = 48 bytes.
  Report(header.type == 1 && header.count == kIconImages.size() &&
             group.size() == sizeof header + header.count * sizeof(GroupIconEntry),
         "icon group holds three images", "count " + std::to_string(header.count));
  // From here on the size agrees with the count, so the loop reads inside the group. With a wrong
  // count the images present in both lists are still compared.
  if (group.size() != sizeof header + header.count * sizeof(GroupIconEntry)) return;
  for (WORD i = 0; i < header.count && i < kIconImages.size(); ++i) {
    GroupIconEntry entry;
    std::memcpy(&entry, group.data() + sizeof header + i * sizeof entry, sizeof entry);
    const IconImage& want = kIconImages[i];
    const std::string_view image = ResourceBytes(module, entry.id, ResourceId(3));  // RT_ICON
    // A BMP image starts with its header size, 40, as a little-endian DWORD, which a PNG image
    // does not. The explicit length keeps the zero bytes in the literal.
    const bool bmp = image.size() >= 4 && image.substr(0, 4) == std::string_view("\x28\0\0\0", 4);
    Report(entry.width == want.size && entry.height == want.size && entry.bits_per_pixel == 32 &&
               entry.bytes == want.bytes && image.size() == want.bytes && bmp,
           ("icon image " + std::to_string(want.size) + " px, 32 bpp, BMP").c_str(),
           std::to_string(entry.width) + " px, " + std::to_string(entry.bits_per_pixel) +
               " bpp, " + std::to_string(image.size()) + " bytes");
  }
}

void CheckIconLoads(HMODULE module, bool own_module) {
  if (own_module) {
    // LoadIconW returns a shared icon, so this one is not destroyed, unlike those from LoadImageW
    // below.
    HICON icon = LoadIconW(GetModuleHandleW(nullptr), ResourceId(1));
    Report(icon != nullptr, "LoadIconW(hInstance, 1)");
  }
  for (const IconImage& want : kIconImages) {
    HANDLE icon = LoadImageW(module, ResourceId(1), IMAGE_ICON, want.size, want.size, 0);
    // Zeroed so that the cleanup can test the handles even when GetIconInfo was never reached.
    ICONINFO info{};
    BITMAP colour{};
    const bool loaded = icon != nullptr && GetIconInfo(static_cast<HICON>(icon), &info) &&
                        GetObjectW(info.hbmColor, sizeof colour, &colour) == sizeof colour;
    // LoadImageW scales when a size is missing, so this shows that loading works at that size;
    // CheckIconGroup checks which sizes are stored.
    Report(loaded && colour.bmWidth == want.size && colour.bmHeight == want.size,
           ("LoadImageW icon 1 at " + std::to_string(want.size) + " px").c_str(),
           loaded ? std::to_string(colour.bmWidth) + "x" + std::to_string(colour.bmHeight) : "");
    // GetIconInfo creates copies of both bitmaps, which the caller has to delete.
    if (info.hbmColor != nullptr) DeleteObject(info.hbmColor);
    if (info.hbmMask != nullptr) DeleteObject(info.hbmMask);
    if (icon != nullptr) DestroyIcon(static_cast<HICON>(icon));
  }
}

// Takes the path because the version functions open the file themselves. The pointers they return
// lead into block and are valid as long as it is.
void CheckVersion(const std::wstring& path) {
  DWORD ignored = 0;
  const DWORD size = GetFileVersionInfoSizeW(path.c_str(), &ignored);
  std::vector<BYTE> block(size);
  const bool read = size != 0 && GetFileVersionInfoW(path.c_str(), 0, size, block.data());
  Report(read, "version information exists");
  if (!read) return;

  void* value = nullptr;
  UINT length = 0;
  // Stays zero if the query fails, so the signature test below then fails as well.
  VS_FIXEDFILEINFO fixed{};
  if (VerQueryValueW(block.data(), L"\\", &value, &length) && length >= sizeof fixed)
    std::memcpy(&fixed, value, sizeof fixed);
  // Each DWORD packs two parts of the version: 1.10 would give 0x0001000A. The fourth part is
  // expected to be 0.
  constexpr DWORD kHigh = (QORVEL_VERSION_MAJOR << 16) | QORVEL_VERSION_MINOR;
  constexpr DWORD kLow = QORVEL_VERSION_PATCH << 16;
  Report(fixed.dwSignature == 0xFEEF04BD && fixed.dwFileVersionMS == kHigh &&
             fixed.dwFileVersionLS == kLow && fixed.dwProductVersionMS == kHigh &&
             fixed.dwProductVersionLS == kLow,
         "file and product version " QORVEL_VERSION_QUAD_TEXT);

  DWORD translation = 0;
  if (VerQueryValueW(block.data(), L"\\VarFileInfo\\Translation", &value, &length) &&
      length >= sizeof translation)
    std::memcpy(&translation, value, sizeof translation);
  // 1200 is the code page number of UTF-16, 0x04B0 in hexadecimal; language and code page together
  // form the 080404B0 in the string keys below.
  Report(LOWORD(translation) == 0x0804 && HIWORD(translation) == 1200,
         "translation Chinese (PRC), Unicode");

  struct Expected {
    const wchar_t* name;
    std::wstring_view text;
  };
  const Expected strings[] = {
      {L"ProductName", L"Qorvel"},
      {L"CompanyName", L"Velmar\u6280\u672F\u7EC4"},  // Velmar技术组
      {L"FileVersion", L"" QORVEL_VERSION_QUAD_TEXT},
      {L"ProductVersion", L"" QORVEL_VERSION_QUAD_TEXT},
  };
  for (const Expected& want : strings) {
    const std::wstring key = std::wstring(L"\\StringFileInfo\\080404B0\\") + want.name;
    std::wstring_view got;
    if (VerQueryValueW(block.data(), key.c_str(), &value, &length) && length > 0)
      got = std::wstring_view(static_cast<const wchar_t*>(value));
    Report(got == want.text, Narrow(want.name).c_str(), "\"" + Narrow(got) + "\"");
  }
  // The wording of the description is left open; it just has to be there.
  std::wstring_view description;
  if (VerQueryValueW(block.data(), L"\\StringFileInfo\\080404B0\\FileDescription", &value,
                     &length) && length > 0)
    description = std::wstring_view(static_cast<const wchar_t*>(value));
  Report(!description.empty(), "FileDescription", "\"" + Narrow(description) + "\"");
}

// A plain substring search, so spacing, quotes and attribute order count: a manifest reformatted
// without a change in meaning can fail here.
void CheckManifest(HMODULE module) {
  const std::string_view manifest = ResourceBytes(module, 1, ResourceId(24));  // RT_MANIFEST
  Report(!manifest.empty(), "manifest 1 exists");
  const char* const needed[] = {
      "name=\"Microsoft.Windows.Common-Controls\" version=\"6.0.0.0\"",
      ">false</dpiAware>",
      "http://schemas.microsoft.com/SMI/2017/WindowsSettings\">true</gdiScaling>",
      "level=\"asInvoker\"",
      "{35138b9a-5d96-4fbd-8e2d-a2440225f93a}",  // Windows 7
      "{8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a}",  // Windows 10 and 11
  };
  for (const char* text : needed)
    Report(manifest.find(text) != std::string_view::npos, "manifest has", text);
}

// BCM_GETIDEALSIZE exists only in version 6 of the common controls.
void CheckCommonControlsV6() {
  // Registers the standard control classes, BUTTON among them, before one is created.
  INITCOMMONCONTROLSEX init{sizeof init, ICC_STANDARD_CLASSES};
  InitCommonControlsEx(&init);
  HWND button = CreateWindowExW(0, L"BUTTON", L"Qorvel", WS_POPUP | BS_PUSHBUTTON, 0, 0, 80, 24,
                                nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
  SIZE ideal{};
  // An older button does not know the message and returns 0. The window is never shown; it exists
  // to be asked.
  const bool v6 = button != nullptr && SendMessageW(button, BCM_GETIDEALSIZE, 0,
                                                    reinterpret_cast<LPARAM>(&ideal)) != 0;
  if (button != nullptr) DestroyWindow(button);
  Report(v6, "manifest loads Common Controls v6");
}

}  // namespace

int main(int argc, char** argv) {
  const bool own_module = argc < 2;
  std::wstring path(MAX_PATH, L'\0');
  if (own_module) {
    // GetModuleFileNameW returns the length without the terminator, while MultiByteToWideChar with
    // -1 counts it, hence the pop_back in the other branch. A failure gives 0 and so an empty
    // path.
    path.resize(GetModuleFileNameW(nullptr, path.data(), MAX_PATH));
  } else {
    path.resize(static_cast<std::size_t>(
        MultiByteToWideChar(CP_ACP, 0, argv[1], -1, path.data(), MAX_PATH)));
    if (!path.empty()) path.pop_back();  // the counted terminator
  }
  // Opened as data, the file is mapped for its resources alone: none of its code runs and its DLLs
  // are not loaded.
  HMODULE module = own_module ? GetModuleHandleW(nullptr)
                              : LoadLibraryExW(path.c_str(), nullptr,
                                               LOAD_LIBRARY_AS_DATAFILE |
                                                   LOAD_LIBRARY_AS_IMAGE_RESOURCE);
  Report(module != nullptr, "program file opens", Narrow(path));
  if (module == nullptr) return 1;
  CheckIconGroup(module);
  CheckIconLoads(module, own_module);
  CheckVersion(path);
  CheckManifest(module);
  // The manifest that counts is that of the running process, so this says nothing about a file
  // given by path.
  if (own_module) CheckCommonControlsV6();
  std::printf("%d failed\n", failures);
  return failures == 0 ? 0 : 1;
}
