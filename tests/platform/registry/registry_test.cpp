/*
 * Exercises the registry calls against one process-wide store: seed contents, key creation, typed
 * values, enumeration, deletion, error codes and concurrent use. RegistryTest resets the store to
 * its seed around each test, so tests may change it freely. Keys are held in ScopedKey, whose
 * destructor runs when the test body ends, before TearDown checks that no handle is left open.
 * Read fetches a value by asking for its size first, and BytesOf builds the expected bytes to
 * compare with it.
 */
#include "platform/registry/registry.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "platform/win/guid.h"
#include "platform/win/wstring.h"

namespace {

using ombrix::registry::testing::OpenKeyCount;
using ombrix::registry::testing::ResetRegistry;

// Closes the key it holds, so a failing assertion cannot leak a handle into the next test.
struct ScopedKey {
  // Public so that calls can write straight into it. Null means there is nothing to close, so a
  // test that closes the handle itself must set this back to null.
  HKEY h = nullptr;
  ScopedKey() = default;
  // A copy would close the same handle a second time.
  ScopedKey(const ScopedKey&) = delete;
  ScopedKey& operator=(const ScopedKey&) = delete;
  ~ScopedKey() {
    if (h) RegCloseKey(h);
  }
};

// Fixture that gives each test a freshly seeded registry and fails any test that leaves a handle
// open.
class RegistryTest : public ::testing::Test {
 protected:
  void SetUp() override { ResetRegistry(); }
  void TearDown() override {
    // Counted before the reset, because a reset invalidates open handles and would hide the leak.
    EXPECT_EQ(OpenKeyCount(), 0u) << "a test left a key open";
    ResetRegistry();
  }

  // Pass an empty ScopedKey: the call writes over key.h, and a handle already there would be lost
  // without being closed.
  static LONG Create(HKEY parent, const WCHAR* path, ScopedKey& key, DWORD* disposition = nullptr,
                     DWORD options = REG_OPTION_NON_VOLATILE) {
    return RegCreateKeyExW(parent, path, 0, nullptr, options, KEY_ALL_ACCESS, nullptr, &key.h, disposition);
  }
  // KEY_READ does not limit what follows: DeletedValueIsGone deletes a value through a key opened
  // this way.
  static LONG Open(HKEY parent, const WCHAR* path, ScopedKey& key) {
    return RegOpenKeyExW(parent, path, 0, KEY_READ, &key.h);
  }
  // Returns the value's exact bytes, using one call with no buffer to learn the size and a second
  // to fetch the data. If the first call fails, size stays 0 and the result is empty. EXPECT is
  // used because ASSERT macros cannot return from a function that has a result.
  static std::vector<BYTE> Read(HKEY key, const WCHAR* name, DWORD* type = nullptr) {
    DWORD size = 0;
    EXPECT_EQ(RegQueryValueExW(key, name, nullptr, type, nullptr, &size), ERROR_SUCCESS);
    std::vector<BYTE> data(size);
    EXPECT_EQ(RegQueryValueExW(key, name, nullptr, type, data.data(), &size), ERROR_SUCCESS);
    EXPECT_EQ(size, data.size());
    return data;
  }
};

// The count n is in bytes, not characters, and must include the terminator where the stored string
// has one.
std::vector<BYTE> BytesOf(const void* p, size_t n) {
  auto* b = static_cast<const BYTE*>(p);
  return std::vector<BYTE>(b, b + n);
}

TEST_F(RegistryTest, SeedHoldsTheSampleCameraKey) {
  ScopedKey key;
  ASSERT_EQ(Open(HKEY_LOCAL_MACHINE, u"Drivers\\BuiltIn\\SampleCam", key), ERROR_SUCCESS);
  DWORD type = 0;
  // Three characters and a terminator at 2 bytes each make 8 bytes.
  EXPECT_EQ(Read(key.h, u"Prefix", &type), BytesOf(u"CAM", 8));
  EXPECT_EQ(type, REG_SZ);
  const DWORD one = 1;
  EXPECT_EQ(Read(key.h, u"Index", &type), BytesOf(&one, 4));
  EXPECT_EQ(type, REG_DWORD);
}

TEST_F(RegistryTest, SeedHoldsTheRendererDisplayName) {
  ScopedKey key;
  ASSERT_EQ(Open(HKEY_CLASSES_ROOT, u"CLSID\\{CDC2B6EC-87C0-489d-BE56-F522D8406C4B}", key), ERROR_SUCCESS);
  DWORD type = 0;
  // Fourteen characters and the terminator make 15 units, or 30 bytes.
  EXPECT_EQ(Read(key.h, u"FriendlyName", &type), BytesOf(u"Ombrix Display", 30));
  EXPECT_EQ(type, REG_SZ);
}

TEST_F(RegistryTest, NamesIgnoreCase) {
  ScopedKey key;
  ASSERT_EQ(Open(HKEY_LOCAL_MACHINE, u"drivers\\BUILTIN\\samplecam", key), ERROR_SUCCESS);
  EXPECT_EQ(Read(key.h, u"pReFiX"), BytesOf(u"CAM", 8));
}

TEST_F(RegistryTest, CreateReportsNewThenExistingForEitherOption) {
  for (DWORD options : {REG_OPTION_NON_VOLATILE, REG_OPTION_VOLATILE}) {
    // Each option gets its own path, so the first create in each pass really finds no key.
    const WCHAR* path = options == REG_OPTION_VOLATILE ? u"SOFTWARE\\Volatile" : u"SOFTWARE\\Lasting";
    DWORD disposition = 0;
    {
      // This scope closes the key before it is created again, so the value read back later shows
      // that even a volatile key outlives its last handle.
      ScopedKey key;
      ASSERT_EQ(Create(HKEY_LOCAL_MACHINE, path, key, &disposition, options), ERROR_SUCCESS);
      EXPECT_EQ(disposition, REG_CREATED_NEW_KEY) << options;
      const DWORD v = 7;
      ASSERT_EQ(RegSetValueExW(key.h, u"V", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&v), 4), ERROR_SUCCESS);
    }
    ScopedKey again;
    ASSERT_EQ(Create(HKEY_LOCAL_MACHINE, path, again, &disposition, options), ERROR_SUCCESS);
    // The disposition is the only sign that the key was already there; the return code is
    // ERROR_SUCCESS both times.
    EXPECT_EQ(disposition, REG_OPENED_EXISTING_KEY) << options;
    const DWORD seven = 7;
    EXPECT_EQ(Read(again.h, u"V"), BytesOf(&seven, 4)) << options;
  }
}

TEST_F(RegistryTest, CreatesSeveralLevelsAtOnce) {
  const WCHAR* path = u"SOFTWARE\\Example\\Sample\\Level\\0\\Leaf";
  DWORD disposition = 0;
  {
    ScopedKey key;
    ASSERT_EQ(Create(HKEY_LOCAL_MACHINE, path, key, &disposition), ERROR_SUCCESS);
    EXPECT_EQ(disposition, REG_CREATED_NEW_KEY);
  }
  ScopedKey middle, sibling;
  // The levels above the leaf are real keys that can be opened on their own.
  EXPECT_EQ(Open(HKEY_LOCAL_MACHINE, u"SOFTWARE\\Example\\Sample", middle), ERROR_SUCCESS);
  // Existing parents do not make a new leaf count as existing.
  ASSERT_EQ(Create(HKEY_LOCAL_MACHINE, u"SOFTWARE\\Example\\Sample\\Level\\1\\Leaf", sibling,
                   &disposition),
            ERROR_SUCCESS);
  EXPECT_EQ(disposition, REG_CREATED_NEW_KEY);
}

TEST_F(RegistryTest, ValuesKeepTheirTypeAndExactBytes) {
  const std::u16string guid = FormatGuidW(MakeGuid("{1D5BE4B5-FA4A-452D-9CDD-5DB35105E7EB}"));
  const DWORD ninety = 90;
  // Zeros in the middle and at the end show that data is kept by its given length and not cut at a
  // terminator.
  const BYTE binary[] = {0x5A, 0x00, 0x00, 0xFF, 0x00};
  struct ValueCase {
    const WCHAR* name;
    DWORD type;
    std::vector<BYTE> bytes;
  };
  // Storage adds and removes nothing: "ab" goes in as 4 bytes without a terminator and must come
  // back as 4. An empty value exists with size 0, and the empty name is a value like the others.
  const ValueCase cases[] = {
      {u"GUID", REG_SZ, BytesOf(guid.c_str(), (guid.size() + 1) * sizeof(WCHAR))},  // 78 bytes
      {u"Unterminated", REG_SZ, BytesOf(u"ab", 4)},
      {u"Value", REG_DWORD, BytesOf(&ninety, 4)},
      {u"Binary", REG_BINARY, BytesOf(binary, sizeof binary)},
      {u"Empty", REG_BINARY, {}},
      {u"", REG_SZ, BytesOf(u"default", 16)},
  };
  ScopedKey key;
  ASSERT_EQ(Create(HKEY_LOCAL_MACHINE, u"SOFTWARE\\Values", key), ERROR_SUCCESS);
  // All values are written before any is read, so one value overwriting another would show up.
  for (const ValueCase& c : cases)
    ASSERT_EQ(RegSetValueExW(key.h, c.name, 0, c.type, c.bytes.data(), static_cast<DWORD>(c.bytes.size())),
              ERROR_SUCCESS);
  // The braced GUID text has 38 characters; with its terminator that is 39 units of 2 bytes.
  EXPECT_EQ(cases[0].bytes.size(), 78u);
  for (const ValueCase& c : cases) {
    // No case uses REG_NONE, so a type that was not written back cannot pass by chance.
    DWORD type = REG_NONE;
    EXPECT_EQ(Read(key.h, c.name, &type), c.bytes) << WideToUtf8(c.name);
    EXPECT_EQ(type, c.type) << WideToUtf8(c.name);
  }
  // A null name is the default value too.
  EXPECT_EQ(Read(key.h, nullptr), BytesOf(u"default", 16));
}

TEST_F(RegistryTest, RewritingAValueReplacesTypeAndBytes) {
  ScopedKey key;
  ASSERT_EQ(Create(HKEY_LOCAL_MACHINE, u"SOFTWARE\\Values", key), ERROR_SUCCESS);
  const DWORD four = 4;
  ASSERT_EQ(RegSetValueExW(key.h, u"V", 0, REG_SZ, reinterpret_cast<const BYTE*>(u"long text"), 20), ERROR_SUCCESS);
  // The lower-case name must reach the same value. The 20 bytes of text are replaced as a whole,
  // so the read below gives 4 bytes and REG_DWORD.
  ASSERT_EQ(RegSetValueExW(key.h, u"v", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&four), 4), ERROR_SUCCESS);
  DWORD type = 0;
  EXPECT_EQ(Read(key.h, u"V", &type), BytesOf(&four, 4));
  EXPECT_EQ(type, REG_DWORD);
}

TEST_F(RegistryTest, ShortBufferReportsTheSizeAndLeavesTheBufferAlone) {
  ScopedKey key;
  ASSERT_EQ(Open(HKEY_LOCAL_MACHINE, u"Drivers\\BuiltIn\\SampleCam", key), ERROR_SUCCESS);
  // One byte short of the 8 that Prefix needs.
  BYTE buf[7];
  std::fill(std::begin(buf), std::end(buf), 0xEE);
  DWORD size = sizeof buf;
  DWORD type = REG_NONE;
  // The failed call still reports type and size, so a caller can allocate 8 bytes and try again.
  EXPECT_EQ(RegQueryValueExW(key.h, u"Prefix", nullptr, &type, buf, &size), ERROR_MORE_DATA);
  EXPECT_EQ(size, 8u);
  EXPECT_EQ(type, REG_SZ);
  // The fill pattern shows that not even a partial copy was made.
  EXPECT_TRUE(std::all_of(std::begin(buf), std::end(buf), [](BYTE b) { return b == 0xEE; }));

  // A larger buffer is filled with the value's bytes and *cbData becomes their count.
  BYTE big[128];
  size = sizeof big;
  EXPECT_EQ(RegQueryValueExW(key.h, u"Prefix", nullptr, nullptr, big, &size), ERROR_SUCCESS);
  EXPECT_EQ(size, 8u);
  EXPECT_EQ(std::memcmp(big, u"CAM", 8), 0);
}

TEST_F(RegistryTest, MissingKeysAndValuesAreNotFound) {
  // A marker that is only compared, never used as a key; it shows that a failed open leaves the
  // output as it was.
  HKEY untouched = reinterpret_cast<HKEY>(0x1);
  EXPECT_EQ(RegOpenKeyExW(HKEY_LOCAL_MACHINE, u"Drivers\\Missing\\SampleCam", 0, KEY_READ, &untouched),
            ERROR_FILE_NOT_FOUND);
  EXPECT_EQ(untouched, reinterpret_cast<HKEY>(0x1));
  // The key exists under another root only.
  ScopedKey elsewhere;
  // Each root has its own tree, so a path found under one is not found under another.
  EXPECT_EQ(Open(HKEY_CLASSES_ROOT, u"Drivers\\BuiltIn\\SampleCam", elsewhere), ERROR_FILE_NOT_FOUND);

  ScopedKey key;
  ASSERT_EQ(Open(HKEY_LOCAL_MACHINE, u"Drivers\\BuiltIn\\SampleCam", key), ERROR_SUCCESS);
  DWORD size = 4;
  BYTE buf[4];
  // Here the key is present and only the value is missing, yet the code is the same as for a
  // missing key.
  EXPECT_EQ(RegQueryValueExW(key.h, u"FriendlyName", nullptr, nullptr, buf, &size), ERROR_FILE_NOT_FOUND);
  EXPECT_EQ(RegDeleteValueW(key.h, u"FriendlyName"), ERROR_FILE_NOT_FOUND);
  EXPECT_EQ(RegDeleteKeyW(HKEY_LOCAL_MACHINE, u"Drivers\\Nothing"), ERROR_FILE_NOT_FOUND);
}

TEST_F(RegistryTest, BadHandlesAndMalformedCallsFailCleanly) {
  // A number that no open call returned, so it must be refused as a handle.
  const HKEY bogus = reinterpret_cast<HKEY>(0x4242);
  ScopedKey out;
  DWORD size = 0;
  EXPECT_EQ(Open(bogus, u"x", out), ERROR_INVALID_HANDLE);
  EXPECT_EQ(Create(bogus, u"x", out), ERROR_INVALID_HANDLE);
  EXPECT_EQ(RegQueryValueExW(bogus, u"x", nullptr, nullptr, nullptr, &size), ERROR_INVALID_HANDLE);
  EXPECT_EQ(RegSetValueExW(bogus, u"x", 0, REG_BINARY, nullptr, 0), ERROR_INVALID_HANDLE);
  EXPECT_EQ(RegCloseKey(bogus), ERROR_INVALID_HANDLE);
  EXPECT_EQ(RegCloseKey(nullptr), ERROR_INVALID_HANDLE);

  // An empty path component is refused, whether in the middle or at the front.
  EXPECT_EQ(Create(HKEY_LOCAL_MACHINE, u"a\\\\b", out), ERROR_INVALID_PARAMETER);
  EXPECT_EQ(Create(HKEY_LOCAL_MACHINE, u"\\a", out), ERROR_INVALID_PARAMETER);
  // Without somewhere to put the new handle, the call is refused.
  EXPECT_EQ(RegCreateKeyExW(HKEY_LOCAL_MACHINE, u"a", 0, nullptr, 0, 0, nullptr, nullptr, nullptr),
            ERROR_INVALID_PARAMETER);
  // None of the failed calls wrote a handle, so the destructor has nothing to close.
  EXPECT_EQ(out.h, nullptr);

  ScopedKey key;
  // A single trailing backslash is accepted, unlike the empty components above.
  ASSERT_EQ(Open(HKEY_LOCAL_MACHINE, u"Drivers\\BuiltIn\\SampleCam\\", key), ERROR_SUCCESS);
  BYTE buf[8];
  // A buffer without a size pointer is refused, since the call could not know how much fits.
  EXPECT_EQ(RegQueryValueExW(key.h, u"Prefix", nullptr, nullptr, buf, nullptr), ERROR_INVALID_PARAMETER);
  // Null data is refused when the size is 4, but null with size 0 is a valid empty value.
  EXPECT_EQ(RegSetValueExW(key.h, u"x", 0, REG_BINARY, nullptr, 4), ERROR_INVALID_PARAMETER);
}

TEST_F(RegistryTest, EachOpenIsItsOwnHandle) {
  ScopedKey a, b;
  ASSERT_EQ(Open(HKEY_LOCAL_MACHINE, u"Drivers\\BuiltIn\\SampleCam", a), ERROR_SUCCESS);
  ASSERT_EQ(Open(HKEY_LOCAL_MACHINE, u"Drivers\\BuiltIn\\SampleCam", b), ERROR_SUCCESS);
  EXPECT_NE(a.h, b.h);
  // The count covers opened keys only; the predefined root used to reach them is not included.
  EXPECT_EQ(OpenKeyCount(), 2u);

  EXPECT_EQ(RegCloseKey(a.h), ERROR_SUCCESS);
  // A closed handle is dead for good, and the second close must not affect b, which refers to the
  // same key.
  EXPECT_EQ(RegCloseKey(a.h), ERROR_INVALID_HANDLE);
  DWORD size = 0;
  EXPECT_EQ(RegQueryValueExW(a.h, u"Prefix", nullptr, nullptr, nullptr, &size), ERROR_INVALID_HANDLE);
  // Already closed above; clearing it keeps the destructor from closing it again.
  a.h = nullptr;
  EXPECT_EQ(RegQueryValueExW(b.h, u"Prefix", nullptr, nullptr, nullptr, &size), ERROR_SUCCESS);
  EXPECT_EQ(size, 8u);
  EXPECT_EQ(OpenKeyCount(), 1u);
  // Closing a predefined root is accepted, and the tests go on using the roots afterwards.
  EXPECT_EQ(RegCloseKey(HKEY_LOCAL_MACHINE), ERROR_SUCCESS);
}

// Deletion succeeds although a handle to the deepest key is still open. That handle stays valid as
// a handle but its key is gone, hence ERROR_KEY_DELETED and not ERROR_INVALID_HANDLE.
TEST_F(RegistryTest, DeletingAKeyRemovesItsSubtreeAndStrandsOpenHandles) {
  ScopedKey leaf;
  ASSERT_EQ(Create(HKEY_LOCAL_MACHINE, u"SOFTWARE\\Gone\\Deep\\Leaf", leaf), ERROR_SUCCESS);
  ASSERT_EQ(RegDeleteKeyW(HKEY_LOCAL_MACHINE, u"SOFTWARE\\Gone"), ERROR_SUCCESS);

  ScopedKey reopened;
  EXPECT_EQ(Open(HKEY_LOCAL_MACHINE, u"SOFTWARE\\Gone\\Deep", reopened), ERROR_FILE_NOT_FOUND);
  ScopedKey parent;
  // Only the named key and what lies below it go; its parent stays.
  EXPECT_EQ(Open(HKEY_LOCAL_MACHINE, u"SOFTWARE", parent), ERROR_SUCCESS);

  const DWORD v = 1;
  DWORD size = 0;
  ScopedKey child;
  EXPECT_EQ(RegSetValueExW(leaf.h, u"V", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&v), 4), ERROR_KEY_DELETED);
  EXPECT_EQ(RegQueryValueExW(leaf.h, u"V", nullptr, nullptr, nullptr, &size), ERROR_KEY_DELETED);
  EXPECT_EQ(Create(leaf.h, u"Child", child), ERROR_KEY_DELETED);
  // A handle to a deleted key still has to be closed, and closing it succeeds.
  EXPECT_EQ(RegCloseKey(leaf.h), ERROR_SUCCESS);
  leaf.h = nullptr;

  // A new key of the same name is a different key.
  ScopedKey fresh;
  DWORD disposition = 0;
  ASSERT_EQ(Create(HKEY_LOCAL_MACHINE, u"SOFTWARE\\Gone\\Deep\\Leaf", fresh, &disposition), ERROR_SUCCESS);
  EXPECT_EQ(disposition, REG_CREATED_NEW_KEY);
}

// Every operation on a key finds it the same way: an unknown handle and a deleted key fail alike
// in each, without opening anything, and a malformed call is refused before the handle is looked at.
TEST_F(RegistryTest, EveryKeyOperationRefusesUnknownAndDeletedKeys) {
  using Call = LONG (*)(HKEY);
  // One registry call in two forms, each taking just the key so that the loop can run them all
  // alike.
  struct Operation {
    const char* name;
    Call wellFormed;
    // Null where the table has no malformed form to try; the loop then skips that check.
    Call malformed;
  };
  const Operation operations[] = {
      {"RegCreateKeyExW",
       [](HKEY k) {
         // Not closed here because each call is expected to fail. If one did open a key, the count
         // at the end of the test would show it.
         HKEY out = nullptr;
         return RegCreateKeyExW(k, u"Sub", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &out, nullptr);
       },
       [](HKEY k) { return RegCreateKeyExW(k, u"Sub", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, nullptr, nullptr); }},
      {"RegOpenKeyExW",
       [](HKEY k) {
         HKEY out = nullptr;
         // A null path is well formed for an open, so this reaches the handle check.
         return RegOpenKeyExW(k, nullptr, 0, KEY_READ, &out);
       },
       [](HKEY k) {
         HKEY out = nullptr;
         return RegOpenKeyExW(k, u"a\\\\b", 0, KEY_READ, &out);
       }},
      {"RegQueryValueExW",
       [](HKEY k) {
         DWORD size = 0;
         return RegQueryValueExW(k, u"V", nullptr, nullptr, nullptr, &size);
       },
       [](HKEY k) {
         // The reserved argument must be null; pointing it at a variable makes the call malformed.
         DWORD reserved = 0, size = 0;
         return RegQueryValueExW(k, u"V", &reserved, nullptr, nullptr, &size);
       }},
      {"RegSetValueExW", [](HKEY k) { return RegSetValueExW(k, u"V", 0, REG_BINARY, nullptr, 0); },
       [](HKEY k) { return RegSetValueExW(k, u"V", 0, REG_BINARY, nullptr, 4); }},
      {"RegDeleteKeyW", [](HKEY k) { return RegDeleteKeyW(k, u"Sub"); }, [](HKEY k) { return RegDeleteKeyW(k, u""); }},
      {"RegDeleteValueW", [](HKEY k) { return RegDeleteValueW(k, u"V"); }, nullptr},
      {"RegEnumKeyExW",
       [](HKEY k) {
         WCHAR name[8];
         DWORD cch = 8;
         return RegEnumKeyExW(k, 0, name, &cch, nullptr, nullptr, nullptr, nullptr);
       },
       [](HKEY k) {
         DWORD cch = 8;
         // The name buffer is missing although the count claims room for 8 characters.
         return RegEnumKeyExW(k, 0, nullptr, &cch, nullptr, nullptr, nullptr, nullptr);
       }},
  };
  ScopedKey deleted;
  ASSERT_EQ(Create(HKEY_LOCAL_MACHINE, u"SOFTWARE\\Doomed", deleted), ERROR_SUCCESS);
  // The handle stays open while its key is removed, which gives the loop a deleted key to pass in.
  ASSERT_EQ(RegDeleteKeyW(HKEY_LOCAL_MACHINE, u"SOFTWARE\\Doomed"), ERROR_SUCCESS);
  const HKEY unknown = reinterpret_cast<HKEY>(0x4242);
  for (const Operation& op : operations) {
    EXPECT_EQ(op.wellFormed(unknown), ERROR_INVALID_HANDLE) << op.name;
    EXPECT_EQ(op.wellFormed(deleted.h), ERROR_KEY_DELETED) << op.name;
    if (op.malformed) {
      // Both the handle and the arguments are bad here, so the code returned shows which is
      // checked first.
      EXPECT_EQ(op.malformed(unknown), ERROR_INVALID_PARAMETER) << op.name;
    }
  }
  // The one open key is the deleted one, which its ScopedKey closes at the end.
  EXPECT_EQ(OpenKeyCount(), 1u);
}

TEST_F(RegistryTest, DeletedValueIsGone) {
  ScopedKey key;
  ASSERT_EQ(Open(HKEY_LOCAL_MACHINE, u"Drivers\\BuiltIn\\SampleCam", key), ERROR_SUCCESS);
  // The seed names it Index; deletion ignores case as lookup does.
  ASSERT_EQ(RegDeleteValueW(key.h, u"INDEX"), ERROR_SUCCESS);
  DWORD size = 0;
  EXPECT_EQ(RegQueryValueExW(key.h, u"Index", nullptr, nullptr, nullptr, &size), ERROR_FILE_NOT_FOUND);
  // The other value of the same key must survive.
  EXPECT_EQ(RegQueryValueExW(key.h, u"Prefix", nullptr, nullptr, nullptr, &size), ERROR_SUCCESS);
}

TEST_F(RegistryTest, EnumeratesSubKeysInNameOrder) {
  // Created out of order, so the sorted result below cannot come from creation order.
  for (const WCHAR* name : {u"SOFTWARE\\List\\beta", u"SOFTWARE\\List\\Alpha", u"SOFTWARE\\List\\gamma"}) {
    ScopedKey k;
    ASSERT_EQ(Create(HKEY_LOCAL_MACHINE, name, k), ERROR_SUCCESS);
  }
  ScopedKey list;
  ASSERT_EQ(Open(HKEY_LOCAL_MACHINE, u"SOFTWARE\\List", list), ERROR_SUCCESS);
  std::vector<std::u16string> names;
  WCHAR name[16];
  for (DWORD i = 0;; ++i) {
    // Set again on each pass because the call replaces the capacity with the length of the name.
    DWORD cch = 16;
    LONG r = RegEnumKeyExW(list.h, i, name, &cch, nullptr, nullptr, nullptr, nullptr);
    if (r == ERROR_NO_MORE_ITEMS) break;
    ASSERT_EQ(r, ERROR_SUCCESS);
    // The returned length leaves out the terminator: 5 for "Alpha", although the buffer needs 6.
    EXPECT_EQ(cch, WcsLen(name));
    names.emplace_back(name);
  }
  EXPECT_EQ(names, (std::vector<std::u16string>{u"Alpha", u"beta", u"gamma"}));

  DWORD cch = 5;  // "Alpha" needs 6 with its terminator
  EXPECT_EQ(RegEnumKeyExW(list.h, 0, name, &cch, nullptr, nullptr, nullptr, nullptr), ERROR_MORE_DATA);
}

TEST_F(RegistryTest, ResetReturnsToTheSeedAndInvalidatesHandles) {
  // A plain handle, since the reset below invalidates it and the test then checks that closing it
  // fails.
  HKEY stale = nullptr;
  ASSERT_EQ(RegCreateKeyExW(HKEY_LOCAL_MACHINE, u"SOFTWARE\\Temp", 0, nullptr, 0, 0, nullptr, &stale, nullptr),
            ERROR_SUCCESS);
  {
    ScopedKey cam;
    ASSERT_EQ(Open(HKEY_LOCAL_MACHINE, u"Drivers\\BuiltIn\\SampleCam", cam), ERROR_SUCCESS);
    const DWORD two = 2;
    ASSERT_EQ(RegSetValueExW(cam.h, u"Index", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&two), 4), ERROR_SUCCESS);
    ResetRegistry();
    // The reset already dropped this handle, so the destructor must not try to close it.
    cam.h = nullptr;
  }
  EXPECT_EQ(RegCloseKey(stale), ERROR_INVALID_HANDLE);
  ScopedKey temp;
  EXPECT_EQ(Open(HKEY_LOCAL_MACHINE, u"SOFTWARE\\Temp", temp), ERROR_FILE_NOT_FOUND);
  ScopedKey cam;
  ASSERT_EQ(Open(HKEY_LOCAL_MACHINE, u"Drivers\\BuiltIn\\SampleCam", cam), ERROR_SUCCESS);
  const DWORD one = 1;
  // The 2 written before the reset is gone and the seeded 1 is back.
  EXPECT_EQ(Read(cam.h, u"Index"), BytesOf(&one, 4));
}

// Four threads use the shared registry at once, each on its own key, so any wrong value read back
// points to interference between calls.
TEST_F(RegistryTest, ConcurrentWritersEachSeeTheirOwnValues) {
  constexpr int kThreads = 4;
  constexpr DWORD kRounds = 200;
  std::vector<std::thread> threads;
  // Each thread changes only its own element, so the counts need no lock; they are read after the
  // join.
  std::vector<int> failures(kThreads, 0);
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([t, &failures] {
      // Gives the threads the keys T0 to T3. The first creates also race to make their common
      // parent.
      const std::u16string path = u"SOFTWARE\\Shared\\T" + std::u16string(1, static_cast<char16_t>(u'0' + t));
      for (DWORD i = 0; i < kRounds; ++i) {
        HKEY key = nullptr;
        // Creates the key in the first round and opens the existing one in later rounds, so
        // handles come and go throughout.
        if (RegCreateKeyExW(HKEY_LOCAL_MACHINE, path.c_str(), 0, nullptr, REG_OPTION_VOLATILE, 0, nullptr, &key,
                            nullptr) != ERROR_SUCCESS) {
          ++failures[t];
          // No key was obtained, so there is nothing to write, read or close.
          continue;
        }
        DWORD back = 0, size = sizeof back;
        // The result needs no check of its own: if the write fails, the read below finds no value
        // in round 0 or the previous number later on.
        RegSetValueExW(key, u"Round", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&i), 4);
        if (RegQueryValueExW(key, u"Round", nullptr, nullptr, reinterpret_cast<BYTE*>(&back), &size) !=
                ERROR_SUCCESS ||
            back != i)
          ++failures[t];
        RegCloseKey(key);
      }
    });
  }
  for (std::thread& th : threads) th.join();
  EXPECT_EQ(failures, std::vector<int>(kThreads, 0));
  ScopedKey shared;
  ASSERT_EQ(Open(HKEY_LOCAL_MACHINE, u"SOFTWARE\\Shared", shared), ERROR_SUCCESS);
  DWORD cch = 8;
  WCHAR name[8];
  // Index 3 exists and index 4 does not, so the parent holds exactly four keys and no thread's
  // create was lost or doubled.
  EXPECT_EQ(RegEnumKeyExW(shared.h, kThreads - 1, name, &cch, nullptr, nullptr, nullptr, nullptr), ERROR_SUCCESS);
  EXPECT_EQ(RegEnumKeyExW(shared.h, kThreads, name, &cch, nullptr, nullptr, nullptr, nullptr), ERROR_NO_MORE_ITEMS);
}

}  // namespace
