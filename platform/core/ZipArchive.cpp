/*
 * Unpacks a ZIP archive into a map in one go, so later lookups need neither libzip nor the
 * caller's buffer. fromMemory() opens the bytes, checks each file entry's name and size before
 * reading it, and returns nothing at the first failure, so a partly read archive is not handed
 * out. get() searches the map, and text() builds on it.
 */
#include "platform/core/ZipArchive.h"

#include <zip.h>

#include <memory>

#include "platform/core/Paths.h"

namespace orv::platform {

namespace {
void setError(std::string* error, std::string msg) {
  if (error) *error = std::move(msg);
}
struct ZipCloser {
  void operator()(zip_t* z) const { zip_discard(z); }
};
struct FileCloser {
  void operator()(zip_file_t* f) const { zip_fclose(f); }
};
}  // namespace

bool ZipArchive::isSafeName(const std::string& name) { return paths::isConfinedRelative(name); }

std::optional<ZipArchive> ZipArchive::fromMemory(const void* bytes, std::size_t size, std::string* error,
                                                 std::size_t maxTotalBytes) {
  if (!bytes || size == 0) {
    setError(error, "empty archive");
    return std::nullopt;
  }
  zip_error_t zerr;
  zip_error_init(&zerr);
  // The 0 leaves the buffer with the caller: libzip reads from it but does not free it. Once the
  // open below succeeds, the archive owns the source.
  zip_source_t* src = zip_source_buffer_create(bytes, size, 0, &zerr);
  if (!src) {
    setError(error, zip_error_strerror(&zerr));
    zip_error_fini(&zerr);
    return std::nullopt;
  }
  zip_t* raw = zip_open_from_source(src, ZIP_RDONLY, &zerr);
  if (!raw) {
    // On failure the source is still ours to free.
    zip_source_free(src);
    setError(error, std::string("not a zip archive: ") + zip_error_strerror(&zerr));
    zip_error_fini(&zerr);
    return std::nullopt;
  }
  zip_error_fini(&zerr);
  std::unique_ptr<zip_t, ZipCloser> za(raw);

  ZipArchive out;
  std::size_t total = 0;
  zip_int64_t n = zip_get_num_entries(za.get(), 0);
  for (zip_int64_t i = 0; i < n; ++i) {
    zip_stat_t st;
    zip_stat_init(&st);
    if (zip_stat_index(za.get(), static_cast<zip_uint64_t>(i), 0, &st) != 0 || !(st.valid & ZIP_STAT_NAME) ||
        !(st.valid & ZIP_STAT_SIZE)) {
      setError(error, "unreadable entry");
      return std::nullopt;
    }
    std::string name = st.name;
    if (!name.empty() && name.back() == '/') continue;  // folder
    if (!isSafeName(name)) {
      setError(error, "unsafe entry name: " + name);
      return std::nullopt;
    }
    // Checked before the buffer is allocated. At a limit of 64 MiB, 60 MiB already read plus a 5
    // MiB entry is refused.
    if (st.size > maxTotalBytes || total + st.size > maxTotalBytes) {
      setError(error, "archive too large");
      return std::nullopt;
    }
    std::unique_ptr<zip_file_t, FileCloser> f(zip_fopen_index(za.get(), static_cast<zip_uint64_t>(i), 0));
    if (!f) {
      setError(error, "cannot open entry: " + name);
      return std::nullopt;
    }
    std::vector<std::uint8_t> data(static_cast<std::size_t>(st.size));
    std::size_t got = 0;
    // zip_fread may return less than asked, so it repeats; 0 or an error leaves got short, which
    // the check below reports. An empty entry skips the loop.
    while (got < data.size()) {
      zip_int64_t r = zip_fread(f.get(), data.data() + got, data.size() - got);
      if (r <= 0) break;
      got += static_cast<std::size_t>(r);
    }
    if (got != data.size()) {
      setError(error, "corrupt entry: " + name);
      return std::nullopt;
    }
    total += data.size();
    // A repeated name replaces the earlier data, yet both sizes count towards the limit.
    out.entries_[name] = std::move(data);
  }
  return out;
}

const std::vector<std::uint8_t>* ZipArchive::get(const std::string& name) const {
  auto it = entries_.find(name);
  return it == entries_.end() ? nullptr : &it->second;
}

std::optional<std::string> ZipArchive::text(const std::string& name) const {
  const auto* d = get(name);
  if (!d) return std::nullopt;
  return std::string(d->begin(), d->end());
}

// Sorted by name, as the map keeps them, not in archive order.
std::vector<std::string> ZipArchive::names() const {
  std::vector<std::string> v;
  for (const auto& [k, _] : entries_) v.push_back(k);
  return v;
}

}  // namespace orv::platform
