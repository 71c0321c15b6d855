/*
 * Stores each named kernel object as a file in a shared objects directory: a 64-byte header, the
 * object's self-relative security descriptor, then its data from a page boundary on. A process
 * counts as holding an object while it keeps a shared flock on the file; a file nobody holds is
 * stale, and create_object rewrites it while open_object removes it. Create, open and the last
 * close run under an exclusive flock on the directory's lock file, so none sees another half done.
 * The ObjectState inside the header is guarded by byte-range locks, taken by lock_and_read_state
 * and released by write_state_and_unlock. Unnamed objects live in a memfd with no path.
 */
#include "named_object.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <variant>

#include "errhandlingapi.h"
#include "plat/kernel/acl_rules.h"
#include "plat/kernel/error_codes.h"
#include "plat/kernel/object_name.h"
#include "plat/kernel/object_security.h"
#include "plat/kernel/security_descriptor_bytes.h"
#include "plat/kernel/token.h"
#include "plat/machine_root.h"
#include "winerror.h"

namespace plat::kernel {

namespace {

// read_header refuses any file not starting with these bytes.
constexpr char kMagic[4] = {'Q', 'O', 'B', 'J'};
constexpr std::uint32_t kFormat = 1;
// The data offset is a multiple of this, so mmap can map the data directly.
constexpr std::uint64_t kPage = 4096;

// Laid out at offset 0 of every object file and read and written whole.
struct FileHeader {
  char magic[4];
  std::uint32_t format;
  std::uint32_t type;
  // Bytes of security descriptor stored right after the header.
  std::uint32_t sd_length;
  // Where data begins: a multiple of kPage no smaller than the header plus descriptor.
  std::uint64_t data_offset;
  std::uint64_t data_size;
  std::uint32_t read_only;
  // Guarded separately by a byte-range lock over just these bytes.
  ObjectState state;
  std::uint32_t reserved[2];
};
// Pins the on-disk layout, which every process reading the same file must agree on.
static_assert(sizeof(FileHeader) == 64);
static_assert(std::is_trivially_copyable_v<FileHeader>);
constexpr off_t kStateOffset = offsetof(FileHeader, state);

// The stored code is the enumerator's value plus one, so a zeroed type field never matches.
std::uint32_t type_code(ObjectType type) { return static_cast<std::uint32_t>(type) + 1; }

// Every errno not listed becomes ERROR_INVALID_FUNCTION.
LONG error_from_errno(int err) {
  switch (err) {
    case EACCES:
    case EPERM:
    case EROFS:
      return ERROR_ACCESS_DENIED;
    case ENOENT:
      return ERROR_FILE_NOT_FOUND;
    case ENOSPC:
      return ERROR_DISK_FULL;
    case ENOMEM:
      return ERROR_NOT_ENOUGH_MEMORY;
    default:
      return ERROR_INVALID_FUNCTION;
  }
}

HANDLE fail(LONG error) {
  SetLastError(static_cast<DWORD>(error));
  return nullptr;
}

bool read_all(int fd, void* out, std::size_t size, off_t at) {
  auto* p = static_cast<char*>(out);
  while (size > 0) {
    const ssize_t n = pread(fd, p, size, at);
    // End of file before size bytes counts as failure, so a short file never passes as a full
    // header.
    if (n <= 0) {
      if (n < 0 && errno == EINTR) continue;
      return false;
    }
    p += n;
    at += n;
    size -= static_cast<std::size_t>(n);
  }
  return true;
}

bool write_all(int fd, const void* data, std::size_t size, off_t at) {
  const auto* p = static_cast<const char*>(data);
  while (size > 0) {
    const ssize_t n = pwrite(fd, p, size, at);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    p += n;
    at += n;
    size -= static_cast<std::size_t>(n);
  }
  return true;
}

// Open-file-description locks belong to the descriptor, so two objects of one process with
// separate descriptors still exclude each other; F_OFD_SETLKW waits for the range.
bool lock_range(int fd, short kind, off_t start, off_t length) {
  struct flock range {};
  range.l_type = kind;
  range.l_whence = SEEK_SET;
  range.l_start = start;
  range.l_len = length;
  while (fcntl(fd, F_OFD_SETLKW, &range) != 0) {
    if (errno != EINTR) return false;
  }
  return true;
}

bool flock_retry(int fd, int operation) {
  // Retried only on EINTR; a blocking request otherwise waits for the lock.
  while (flock(fd, operation) != 0) {
    if (errno != EINTR) return false;
  }
  return true;
}

// The objects directory, made usable by every account.
std::optional<std::filesystem::path> objects_directory() {
  std::error_code ec;
  const std::filesystem::path dir = machine_root() / "objects";
  if (std::filesystem::is_directory(dir, ec)) return dir;
  // Only the parent is made with create_directories; the objects directory itself gets an explicit
  // mode.
  std::filesystem::create_directories(dir.parent_path(), ec);
  // 01777 lets every account create files while the sticky bit keeps them from removing each
  // other's.
  if (mkdir(dir.c_str(), 01777) == 0) {
    chmod(dir.c_str(), 01777);  // past the umask
    return dir;
  }
  // Another process made it between the check and mkdir.
  if (errno == EEXIST && std::filesystem::is_directory(dir, ec)) return dir;
  return std::nullopt;
}

// An exclusive lock on the namespace, held while one create, open or last
// close looks at and changes the objects directory.
class NamespaceLock {
 public:
  explicit NamespaceLock(const std::filesystem::path& dir) {
    const auto path = dir / ".namespace.lock";
    // The lock file is opened read-only, which flock allows, and only made when missing.
    fd_ = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd_ < 0 && errno == ENOENT) {
      fd_ = open(path.c_str(), O_RDONLY | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0444);
      // Lost the race to create it: open the one another process made.
      if (fd_ < 0 && errno == EEXIST) fd_ = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    }
    // A failed lock leaves held() false, and callers then fail or skip the cleanup.
    if (fd_ >= 0 && !flock_retry(fd_, LOCK_EX)) {
      close(fd_);
      fd_ = -1;
    }
  }
  ~NamespaceLock() {
    if (fd_ >= 0) close(fd_);  // releases the lock
  }
  NamespaceLock(const NamespaceLock&) = delete;
  NamespaceLock& operator=(const NamespaceLock&) = delete;
  bool held() const { return fd_ >= 0; }

 private:
  int fd_ = -1;
};

// Whether some process holds the object file at `fd`'s path locked.
bool has_holder(int fd) {
  // The probe uses its own descriptor, and flock locks of separate descriptors conflict even
  // within one process, so this process's own shared locks count as holders too.
  if (flock(fd, LOCK_EX | LOCK_NB) == 0) {
    flock(fd, LOCK_UN);
    return false;
  }
  // Any error other than EWOULDBLOCK reads as no holder.
  return errno == EWOULDBLOCK;
}

std::optional<FileHeader> read_header(int fd) {
  FileHeader header{};
  if (!read_all(fd, &header, sizeof header, 0)) return std::nullopt;
  if (std::memcmp(header.magic, kMagic, 4) != 0 || header.format != kFormat) return std::nullopt;
  // A data offset that overlaps the descriptor or is not page-aligned marks the file as invalid.
  if (header.data_offset < sizeof header + header.sd_length || header.data_offset % kPage != 0) return std::nullopt;
  return header;
}

std::optional<std::vector<std::uint8_t>> read_descriptor(int fd, const FileHeader& header) {
  std::vector<std::uint8_t> bytes(header.sd_length);
  if (!read_all(fd, bytes.data(), bytes.size(), sizeof header)) return std::nullopt;
  return bytes;
}

// The caller's process token checked against a stored descriptor.
bool caller_may(const std::vector<std::uint8_t>& descriptor, ACCESS_MASK desired, ObjectType type) {
  // An unparsable descriptor denies access.
  auto parts = from_self_relative(descriptor);
  if (!parts) return false;
  std::optional<std::vector<AceView>> dacl;  // none: everybody may
  // Only a DACL that is present and non-null is parsed; an unparsable one denies.
  if (parts->dacl && *parts->dacl) {
    dacl = parse_acl(**parts->dacl);
    if (!dacl) return false;
  }
  const auto caller = caller_sids(process_token()->describe());
  // The generic mapping turns GENERIC_* bits in desired into the type's specific rights before the
  // DACL is checked.
  return access_check(dacl, caller, desired, generic_mapping_for(type));
}

// The descriptor a new object keeps: the caller's DACL, or when it gives none
// the default one (the creating user and Administrators, full access). The
// owner is always the creating user.
std::optional<std::vector<std::uint8_t>> descriptor_for_new_object(const SECURITY_ATTRIBUTES* attributes) {
  const TokenDescription creator = process_token()->describe();
  SecurityDescriptorParts parts;
  if (attributes && attributes->lpSecurityDescriptor) {
    // A descriptor that cannot be captured makes create_object fail with
    // ERROR_INVALID_SECURITY_DESCR.
    auto given = capture_descriptor(attributes->lpSecurityDescriptor);
    if (!given) return std::nullopt;
    // Only the control bits and DACL are kept; any owner, group or SACL given is dropped.
    parts.control = given->control;
    parts.dacl = given->dacl;
  }
  if (!parts.dacl) {
    const AceEntry defaults[] = {{ACCESS_ALLOWED_ACE_TYPE, GENERIC_ALL, creator.user},
                                {ACCESS_ALLOWED_ACE_TYPE, GENERIC_ALL, builtin_alias_sid(DOMAIN_ALIAS_RID_ADMINS)}};
    parts.dacl.emplace(build_acl(defaults));
    // Marks the DACL as defaulted in the stored descriptor.
    parts.control |= SE_DACL_DEFAULTED;
  }
  parts.owner = creator.user;
  return to_self_relative(parts);
}

// `reused` for a stale file: its old contents are cut away first. A new file
// skips that, as truncating to zero makes some file systems flush on close.
bool write_new_object(int fd, const NewObject& request, const std::vector<std::uint8_t>& descriptor,
                      FileHeader& header, bool reused) {
  header = FileHeader{};
  std::memcpy(header.magic, kMagic, 4);
  header.format = kFormat;
  header.type = type_code(request.type);
  header.sd_length = static_cast<std::uint32_t>(descriptor.size());
  // Rounds up to a page: header 64 plus a 100-byte descriptor gives 4096, plus a 4050-byte one
  // gives 8192.
  header.data_offset = (sizeof header + descriptor.size() + kPage - 1) / kPage * kPage;
  header.data_size = request.data_size;
  header.read_only = request.read_only ? 1 : 0;
  header.state = request.state;
  if (reused && ftruncate(fd, 0) != 0) return false;
  // Sets the length to data offset plus data size; bytes not written after this read as zero.
  if (ftruncate(fd, static_cast<off_t>(header.data_offset + header.data_size)) != 0) return false;
  // The header goes last, so the magic only appears once the descriptor is in place.
  return write_all(fd, descriptor.data(), descriptor.size(), sizeof header) &&
         write_all(fd, &header, sizeof header, 0);
}

// The new NamedObject owns fd and closes it when destroyed.
std::shared_ptr<NamedObject> adopt(ObjectType type, int fd, std::filesystem::path path, const FileHeader& header) {
  return std::make_shared<NamedObject>(type, fd, std::move(path), header.data_offset, header.data_size,
                                       header.read_only != 0);
}

HANDLE create_unnamed(const NewObject& request, const std::vector<std::uint8_t>& descriptor,
                      ACCESS_MASK all_access) {
  // A memfd has no name in the objects directory, so no other process can open it by name.
  const int fd = memfd_create("quarl-object", MFD_CLOEXEC);
  if (fd < 0) return fail(error_from_errno(errno));
  FileHeader header;
  if (!write_new_object(fd, request, descriptor, header, false)) {
    const int err = errno;
    close(fd);
    return fail(error_from_errno(err));
  }
  // Cleared so callers can tell a fresh creation from ERROR_ALREADY_EXISTS.
  SetLastError(ERROR_SUCCESS);
  return insert_handle(adopt(request.type, fd, {}, header), all_access);
}

}  // namespace

const GENERIC_MAPPING& generic_mapping_for(ObjectType type) {
  static constexpr GENERIC_MAPPING kMutex{STANDARD_RIGHTS_READ | MUTANT_QUERY_STATE, STANDARD_RIGHTS_WRITE,
                                          STANDARD_RIGHTS_EXECUTE | SYNCHRONIZE, MUTANT_ALL_ACCESS};
  static constexpr GENERIC_MAPPING kEvent{STANDARD_RIGHTS_READ | EVENT_QUERY_STATE,
                                          STANDARD_RIGHTS_WRITE | EVENT_MODIFY_STATE,
                                          STANDARD_RIGHTS_EXECUTE | SYNCHRONIZE, EVENT_ALL_ACCESS};
  static constexpr GENERIC_MAPPING kSection{STANDARD_RIGHTS_READ | SECTION_QUERY | SECTION_MAP_READ,
                                            STANDARD_RIGHTS_WRITE | SECTION_MAP_WRITE,
                                            STANDARD_RIGHTS_EXECUTE | SECTION_MAP_EXECUTE, SECTION_ALL_ACCESS};
  static constexpr GENERIC_MAPPING kToken{STANDARD_RIGHTS_READ | TOKEN_QUERY,
                                          STANDARD_RIGHTS_WRITE | TOKEN_ADJUST_PRIVILEGES | TOKEN_ADJUST_GROUPS |
                                              TOKEN_ADJUST_DEFAULT,
                                          STANDARD_RIGHTS_EXECUTE, TOKEN_ALL_ACCESS};
  switch (type) {
    case ObjectType::Mutex: return kMutex;
    case ObjectType::Event: return kEvent;
    case ObjectType::Section: return kSection;
    case ObjectType::Token: return kToken;
  }
  // Reached only for a value outside the listed enumerators.
  return kToken;
}

NamedObject::NamedObject(ObjectType type, int fd, std::filesystem::path path, std::uint64_t data_offset,
                         std::uint64_t data_size, bool read_only)
    : type_(type), fd_(fd), path_(std::move(path)), data_offset_(data_offset), data_size_(data_size),
      read_only_(read_only) {}

NamedObject::~NamedObject() {
  // An unnamed object has no file to clean up.
  if (path_.empty()) {
    close(fd_);
    return;
  }
  // The last holder removes the file; under the namespace lock so that no
  // create or open sees it half gone.
  NamespaceLock lock(path_.parent_path());
  // The lock is taken before close drops this descriptor's shared flock, so no create or open can
  // slip in between.
  close(fd_);
  // Without the lock the file is left for a later open or create to treat as stale.
  if (!lock.held()) return;
  const int probe = open(path_.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
  if (probe < 0) return;
  if (!has_holder(probe)) unlink(path_.c_str());  // may fail for another account's file: then it stays stale
  close(probe);
}

// On success the write lock stays held; the caller must pass the new state to
// write_state_and_unlock.
std::optional<ObjectState> NamedObject::lock_and_read_state() {
  if (!lock_range(fd_, F_WRLCK, kStateOffset, sizeof(ObjectState))) return std::nullopt;
  ObjectState state;
  if (!read_all(fd_, &state, sizeof state, kStateOffset)) {
    // Released on a failed read so the range is not left locked.
    lock_range(fd_, F_UNLCK, kStateOffset, sizeof(ObjectState));
    return std::nullopt;
  }
  return state;
}

bool NamedObject::write_state_and_unlock(const ObjectState& state) {
  const bool written = write_all(fd_, &state, sizeof state, kStateOffset);
  // Unlocks even when the write failed.
  lock_range(fd_, F_UNLCK, kStateOffset, sizeof(ObjectState));
  return written;
}

std::optional<ObjectState> NamedObject::read_state() const {
  ObjectState state;
  // A read lock, so readers do not exclude each other but wait for a writer.
  if (!lock_range(fd_, F_RDLCK, kStateOffset, sizeof(ObjectState))) return std::nullopt;
  const bool ok = read_all(fd_, &state, sizeof state, kStateOffset);
  lock_range(fd_, F_UNLCK, kStateOffset, sizeof(ObjectState));
  if (!ok) return std::nullopt;
  return state;
}

std::optional<std::vector<std::uint8_t>> NamedObject::security_descriptor() const {
  // The header is read again on each call to find the descriptor's length.
  auto header = read_header(fd_);
  if (!header) return std::nullopt;
  return read_descriptor(fd_, *header);
}

HANDLE create_object(const NewObject& request, const SECURITY_ATTRIBUTES* attributes, const WCHAR* name,
                     ACCESS_MASK all_access, bool* created) {
  *created = false;
  // Built before the name is examined, and unused when the name already names a live object.
  auto descriptor = descriptor_for_new_object(attributes);
  if (!descriptor) return fail(ERROR_INVALID_SECURITY_DESCR);
  // A null or empty name makes an unnamed object.
  if (!name || !*name) {
    HANDLE handle = create_unnamed(request, *descriptor, all_access);
    *created = handle != nullptr;
    return handle;
  }
  // namespace_name gives either an error code or the key the file name is made from.
  auto key = namespace_name(name);
  if (std::holds_alternative<LONG>(key)) return fail(std::get<LONG>(key));
  auto dir = objects_directory();
  if (!dir) return fail(ERROR_ACCESS_DENIED);
  // Held until return, covering the check for an existing file through the write of a new one.
  NamespaceLock lock(*dir);
  if (!lock.held()) return fail(ERROR_ACCESS_DENIED);
  const std::filesystem::path path = *dir / object_file_name(std::get<std::u16string>(key));

  // O_NOFOLLOW refuses a symbolic link in place of the object file.
  int fd = open(path.c_str(), O_RDWR | O_CLOEXEC | O_NOFOLLOW);
  // A file without a holder is stale and falls through to be rewritten.
  if (fd >= 0 && has_holder(fd)) {
    // Another holder: this is the existing object.
    auto header = read_header(fd);
    auto stored = header ? read_descriptor(fd, *header) : std::nullopt;
    // A name held by an object of another type, or an unreadable file, fails with
    // ERROR_INVALID_HANDLE.
    if (!header || !stored || header->type != type_code(request.type)) {
      close(fd);
      return fail(ERROR_INVALID_HANDLE);
    }
    // Opening an existing object through create needs all of all_access, as that is what the
    // handle is granted.
    if (!caller_may(*stored, all_access, request.type)) {
      close(fd);
      return fail(ERROR_ACCESS_DENIED);
    }
    // The shared flock makes this process a holder before the namespace lock is released.
    if (!flock_retry(fd, LOCK_SH)) {
      const int err = errno;
      close(fd);
      return fail(error_from_errno(err));
    }
    HANDLE handle = insert_handle(adopt(request.type, fd, path, *header), all_access);
    // Set after insert_handle so callers see it along with a valid handle.
    SetLastError(ERROR_ALREADY_EXISTS);
    return handle;
  }
  const bool reused = fd >= 0;
  if (fd < 0) {
    // Errors other than a missing file, such as EACCES, are reported without creating.
    if (errno != ENOENT) return fail(error_from_errno(errno));
    // O_EXCL under the namespace lock; a file appearing here fails the call.
    fd = open(path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0666);
    if (fd < 0) return fail(error_from_errno(errno));
    fchmod(fd, 0666);  // past the umask: every account must be able to hold it
  }
  // A new file, or a stale one nobody holds: (re)write it as the new object.
  FileHeader header;
  // On failure the file, new or stale, is removed.
  if (!flock_retry(fd, LOCK_SH) || !write_new_object(fd, request, *descriptor, header, reused)) {
    const int err = errno;
    close(fd);
    unlink(path.c_str());
    return fail(error_from_errno(err));
  }
  *created = true;
  HANDLE handle = insert_handle(adopt(request.type, fd, path, header), all_access);
  SetLastError(ERROR_SUCCESS);
  return handle;
}

HANDLE open_object(ObjectType type, ACCESS_MASK desired, const WCHAR* name) {
  // Only null is refused here; namespace_name judges an empty name.
  if (!name) return fail(ERROR_INVALID_PARAMETER);
  auto key = namespace_name(name);
  if (std::holds_alternative<LONG>(key)) return fail(std::get<LONG>(key));
  auto dir = objects_directory();
  if (!dir) return fail(ERROR_FILE_NOT_FOUND);
  NamespaceLock lock(*dir);
  if (!lock.held()) return fail(ERROR_ACCESS_DENIED);
  const std::filesystem::path path = *dir / object_file_name(std::get<std::u16string>(key));

  const int fd = open(path.c_str(), O_RDWR | O_CLOEXEC | O_NOFOLLOW);
  if (fd < 0) return fail(errno == ENOENT ? ERROR_FILE_NOT_FOUND : error_from_errno(errno));
  // Nobody holds it, so its object is gone; the file is removed under the namespace lock.
  if (!has_holder(fd)) {
    close(fd);
    unlink(path.c_str());  // left behind by a killed process
    return fail(ERROR_FILE_NOT_FOUND);
  }
  auto header = read_header(fd);
  auto stored = header ? read_descriptor(fd, *header) : std::nullopt;
  if (!header || !stored || header->type != type_code(type)) {
    close(fd);
    return fail(ERROR_INVALID_HANDLE);
  }
  if (!caller_may(*stored, desired, type)) {
    close(fd);
    return fail(ERROR_ACCESS_DENIED);
  }
  if (!flock_retry(fd, LOCK_SH)) {
    const int err = errno;
    close(fd);
    return fail(error_from_errno(err));
  }
  SetLastError(ERROR_SUCCESS);
  // Unlike create_object, the handle gets only the desired rights, with generic bits mapped to
  // specific ones.
  return insert_handle(adopt(type, fd, path, *header), map_generic(desired, generic_mapping_for(type)));
}

std::optional<std::vector<std::uint8_t>> object_security_descriptor(HANDLE handle) {
  auto entry = lookup_handle(handle);
  // Token objects are not NamedObjects and have no stored descriptor; the cast below relies on
  // this check.
  if (!entry || entry->object->type() == ObjectType::Token) {
    SetLastError(ERROR_INVALID_HANDLE);
    return std::nullopt;
  }
  // Reading the descriptor needs READ_CONTROL on the handle.
  if (!(entry->granted & READ_CONTROL)) {
    SetLastError(ERROR_ACCESS_DENIED);
    return std::nullopt;
  }
  auto descriptor = static_cast<NamedObject&>(*entry->object).security_descriptor();
  // A file whose header or descriptor cannot be read reports ERROR_INVALID_HANDLE.
  if (!descriptor) SetLastError(ERROR_INVALID_HANDLE);
  return descriptor;
}

}  // namespace plat::kernel
