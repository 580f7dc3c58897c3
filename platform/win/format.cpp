#include "platform/win/format.h"

#include <climits>
#include <cstring>

namespace {

// Where formatted text goes: a bounded buffer that keeps room for the terminator, or a growing
// string. Put reports false once the bounded buffer is full, so long padding stops early.
class Sink {
 public:
  Sink(WCHAR* buf, size_t capacity) : buf_(buf), capacity_(capacity) {}
  explicit Sink(std::u16string* out) : out_(out) {}

  bool Put(WCHAR c) {
    if (out_) {
      out_->push_back(c);
      return true;
    }
    if (written_ + 1 >= capacity_) {
      cut_ = true;
      return false;
    }
    buf_[written_++] = c;
    return true;
  }
  bool Put(const WCHAR* s, size_t n) {
    for (size_t i = 0; i < n; ++i)
      if (!Put(s[i])) return false;
    return true;
  }
  bool Repeat(WCHAR c, size_t n) {
    for (size_t i = 0; i < n; ++i)
      if (!Put(c)) return false;
    return true;
  }
  bool Full() const { return cut_; }

  // Terminates a bounded buffer; the characters written, or -1 when cut.
  int Finish() {
    if (out_) return static_cast<int>(out_->size());
    if (capacity_ == 0) return -1;
    buf_[written_] = 0;
    return cut_ ? -1 : static_cast<int>(written_);
  }

 private:
  WCHAR* buf_ = nullptr;
  size_t capacity_ = 0;
  size_t written_ = 0;
  bool cut_ = false;
  std::u16string* out_ = nullptr;
};

// How many bits an integer argument occupies and which type the va_list holds for it.
// Long is "l": 32 bits like Default for integers, and wide for %S and %C.
enum class Length { Default, Char, Short, Long, Long64, Pointer, Wide, Narrow };

enum Flags : unsigned {
  kLeft = 1,
  kPlus = 2,
  kSpace = 4,
  kZero = 8,
  kAlternate = 16,
};

struct ConversionSpecifier {
  unsigned flags = 0;
  int width = 0;
  bool widthFromArg = false;
  int precision = -1;  // -1: none given
  bool precisionFromArg = false;
  Length length = Length::Default;
  WCHAR conversion = 0;
};

struct LengthPrefix {
  const char16_t* text;
  size_t size;
  Length length;
};

// Longest prefixes first so that "ll" wins over "l" and "I64" over "I".
constexpr LengthPrefix kLengthPrefixes[] = {
    {u"I64", 3, Length::Long64}, {u"I32", 3, Length::Default}, {u"hh", 2, Length::Char},
    {u"ll", 2, Length::Long64},  {u"h", 1, Length::Short},     {u"l", 1, Length::Long},
    {u"w", 1, Length::Wide},     {u"I", 1, Length::Pointer},   {u"z", 1, Length::Pointer},
    {u"t", 1, Length::Pointer},  {u"j", 1, Length::Long64},
};

constexpr char16_t kConversions[] = u"diuxXopcCsS%";

bool IsConversion(WCHAR c) {
  for (const char16_t* p = kConversions; *p; ++p)
    if (*p == c) return true;
  return false;
}

// Parses a decimal count, saturating so that an absurd width cannot overflow.
int ParseCount(const WCHAR*& p) {
  long long v = 0;
  while (*p >= u'0' && *p <= u'9') {
    v = v * 10 + (*p - u'0');
    if (v > INT_MAX) v = INT_MAX;
    ++p;
  }
  return static_cast<int>(v);
}

unsigned FlagOf(WCHAR c) {
  switch (c) {
    case u'-': return kLeft;
    case u'+': return kPlus;
    case u' ': return kSpace;
    case u'0': return kZero;
    case u'#': return kAlternate;
    default: return 0;
  }
}

// Parses the conversion after a '%' without touching the arguments. Returns false when it is
// not a known conversion; p then points past what was examined.
bool ParseConversion(const WCHAR*& p, ConversionSpecifier& conv) {
  while (unsigned f = FlagOf(*p)) {
    conv.flags |= f;
    ++p;
  }
  if (*p == u'*') {
    conv.widthFromArg = true;
    ++p;
  } else {
    conv.width = ParseCount(p);
  }
  if (*p == u'.') {
    ++p;
    if (*p == u'*') {
      conv.precisionFromArg = true;
      ++p;
    } else {
      conv.precision = ParseCount(p);
    }
  }
  for (const LengthPrefix& prefix : kLengthPrefixes) {
    if (std::char_traits<char16_t>::compare(p, prefix.text, prefix.size) == 0) {
      conv.length = prefix.length;
      p += prefix.size;
      break;
    }
  }
  if (!*p || !IsConversion(*p)) return false;
  conv.conversion = *p++;
  return true;
}

void ReadStarArguments(ConversionSpecifier& conv, va_list* args) {
  if (conv.widthFromArg) {
    int w = va_arg(*args, int);
    if (w < 0) {
      // A negative width from the argument list means left-justified.
      conv.flags |= kLeft;
      w = w == INT_MIN ? INT_MAX : -w;
    }
    conv.width = w;
  }
  if (conv.precisionFromArg) {
    int prec = va_arg(*args, int);
    conv.precision = prec < 0 ? -1 : prec;
  }
}

void PadAndPut(Sink& out, const ConversionSpecifier& conv, const WCHAR* text, size_t n) {
  size_t pad = conv.width > 0 && static_cast<size_t>(conv.width) > n ? conv.width - n : 0;
  if (!(conv.flags & kLeft)) out.Repeat(u' ', pad);
  out.Put(text, n);
  if (conv.flags & kLeft) out.Repeat(u' ', pad);
}

bool IsSigned(WCHAR conversion) { return conversion == u'd' || conversion == u'i'; }

// Reads the integer argument the length names; signed values come back sign-extended.
ULONGLONG ReadInteger(const ConversionSpecifier& conv, va_list* args) {
  bool sign = IsSigned(conv.conversion);
  switch (conv.length) {
    case Length::Long64:
      return va_arg(*args, ULONGLONG);
    case Length::Pointer:
      if (sign) return static_cast<ULONGLONG>(static_cast<LONGLONG>(va_arg(*args, INT_PTR)));
      return va_arg(*args, UINT_PTR);
    case Length::Short: {
      int v = va_arg(*args, int);
      return sign ? static_cast<ULONGLONG>(static_cast<LONGLONG>(static_cast<SHORT>(v))) : static_cast<USHORT>(v);
    }
    case Length::Char: {
      int v = va_arg(*args, int);
      return sign ? static_cast<ULONGLONG>(static_cast<LONGLONG>(static_cast<signed char>(v)))
                  : static_cast<unsigned char>(v);
    }
    default: {
      int v = va_arg(*args, int);
      return sign ? static_cast<ULONGLONG>(static_cast<LONGLONG>(v)) : static_cast<unsigned>(v);
    }
  }
}

void PutInteger(Sink& out, ConversionSpecifier conv, ULONGLONG value) {
  bool negative = IsSigned(conv.conversion) && static_cast<LONGLONG>(value) < 0;
  ULONGLONG magnitude = negative ? 0 - value : value;
  unsigned base = 10;
  const char* digitsOf = "0123456789abcdef";
  if (conv.conversion == u'x') base = 16;
  if (conv.conversion == u'X' || conv.conversion == u'p') {
    base = 16;
    digitsOf = "0123456789ABCDEF";
  }
  if (conv.conversion == u'o') base = 8;

  WCHAR digits[24];
  size_t n = 0;
  for (ULONGLONG v = magnitude; v; v /= base) digits[n++] = static_cast<WCHAR>(digitsOf[v % base]);
  // Digits are collected lowest first; reverse them below.
  size_t minDigits = conv.precision >= 0 ? static_cast<size_t>(conv.precision) : 1;

  WCHAR prefix[2];
  size_t prefixSize = 0;
  if (negative) {
    prefix[prefixSize++] = u'-';
  } else if (IsSigned(conv.conversion) && (conv.flags & kPlus)) {
    prefix[prefixSize++] = u'+';
  } else if (IsSigned(conv.conversion) && (conv.flags & kSpace)) {
    prefix[prefixSize++] = u' ';
  }
  if ((conv.flags & kAlternate) && magnitude != 0 && (conv.conversion == u'x' || conv.conversion == u'X')) {
    prefix[prefixSize++] = u'0';
    prefix[prefixSize++] = conv.conversion;
  }
  if ((conv.flags & kAlternate) && conv.conversion == u'o' && minDigits <= n) minDigits = n + 1;

  size_t zeros = minDigits > n ? minDigits - n : 0;
  size_t body = prefixSize + zeros + n;
  size_t pad = conv.width > 0 && static_cast<size_t>(conv.width) > body ? conv.width - body : 0;
  // The 0 flag pads with zeros between sign and digits, unless left-justified or a precision is set.
  bool zeroPad = (conv.flags & kZero) && !(conv.flags & kLeft) && conv.precision < 0;
  if (zeroPad) {
    zeros += pad;
    pad = 0;
  }
  if (!(conv.flags & kLeft)) out.Repeat(u' ', pad);
  out.Put(prefix, prefixSize);
  out.Repeat(u'0', zeros);
  for (size_t i = n; i > 0; --i) out.Put(digits[i - 1]);
  if (conv.flags & kLeft) out.Repeat(u' ', pad);
}

void PutPointer(Sink& out, ConversionSpecifier conv, va_list* args) {
  auto value = reinterpret_cast<UINT_PTR>(va_arg(*args, void*));
  if (conv.precision < 0) conv.precision = static_cast<int>(2 * sizeof(void*));
  conv.flags &= ~(kPlus | kSpace | kAlternate);
  PutInteger(out, conv, value);
}

constexpr WCHAR kNull[] = u"(null)";

void PutWideString(Sink& out, const ConversionSpecifier& conv, const WCHAR* s) {
  if (!s) s = kNull;
  // Never scan past the precision: the text need not be terminated within it.
  size_t n = 0;
  while ((conv.precision < 0 || n < static_cast<size_t>(conv.precision)) && s[n]) ++n;
  PadAndPut(out, conv, s, n);
}

void PutNarrowString(Sink& out, const ConversionSpecifier& conv, const char* s) {
  if (!s) {
    PutWideString(out, conv, nullptr);
    return;
  }
  size_t bytes = conv.precision < 0 ? std::strlen(s) : strnlen(s, static_cast<size_t>(conv.precision));
  std::u16string wide = Utf8ToWide(std::string_view(s, bytes));
  if (conv.precision >= 0 && wide.size() > static_cast<size_t>(conv.precision)) wide.resize(conv.precision);
  PadAndPut(out, conv, wide.data(), wide.size());
}

bool ForcesWide(Length length) { return length == Length::Long || length == Length::Wide; }

void PutCharacter(Sink& out, const ConversionSpecifier& conv, va_list* args) {
  int v = va_arg(*args, int);
  // In a wide format %c is wide and %C narrow; h forces narrow, l and w force wide.
  bool narrow = conv.length == Length::Short || (conv.conversion == u'C' && !ForcesWide(conv.length));
  WCHAR c = narrow ? static_cast<WCHAR>(static_cast<unsigned char>(v)) : static_cast<WCHAR>(v);
  PadAndPut(out, conv, &c, 1);
}

void PutString(Sink& out, const ConversionSpecifier& conv, va_list* args) {
  // In a wide format %s is wide and %S narrow; h forces narrow, l and w force wide.
  bool narrow = conv.length == Length::Short || (conv.conversion == u'S' && !ForcesWide(conv.length));
  if (narrow)
    PutNarrowString(out, conv, va_arg(*args, const char*));
  else
    PutWideString(out, conv, va_arg(*args, const WCHAR*));
}

void PutConversion(Sink& out, ConversionSpecifier& conv, va_list* args) {
  if (conv.conversion == u'%') {
    out.Put(u'%');
    return;
  }
  ReadStarArguments(conv, args);
  switch (conv.conversion) {
    case u'p': PutPointer(out, conv, args); break;
    case u'c':
    case u'C': PutCharacter(out, conv, args); break;
    case u's':
    case u'S': PutString(out, conv, args); break;
    default: PutInteger(out, conv, ReadInteger(conv, args)); break;
  }
}

void FormatInto(Sink& out, const WCHAR* fmt, va_list* args) {
  if (!fmt) return;
  const WCHAR* p = fmt;
  while (*p && !out.Full()) {
    if (*p != u'%') {
      out.Put(*p++);
      continue;
    }
    const WCHAR* start = p++;
    ConversionSpecifier conv;
    if (ParseConversion(p, conv)) {
      PutConversion(out, conv, args);
    } else {
      // Unknown or unfinished: copy it as it stands and take no argument for it.
      if (*p) ++p;
      out.Put(start, static_cast<size_t>(p - start));
    }
  }
}

}  // namespace

int FormatV(WCHAR* buf, size_t capacity, const WCHAR* fmt, va_list args) {
  if (!buf) capacity = 0;
  Sink out(buf, capacity);
  va_list copy;
  va_copy(copy, args);
  FormatInto(out, fmt, &copy);
  va_end(copy);
  return out.Finish();
}

int Format(WCHAR* buf, size_t capacity, const WCHAR* fmt, ...) {
  va_list args;
  va_start(args, fmt);
  int n = FormatV(buf, capacity, fmt, args);
  va_end(args);
  return n;
}

std::u16string FormatWideV(const WCHAR* fmt, va_list args) {
  std::u16string text;
  Sink out(&text);
  va_list copy;
  va_copy(copy, args);
  FormatInto(out, fmt, &copy);
  va_end(copy);
  return text;
}

std::u16string FormatWide(const WCHAR* fmt, ...) {
  va_list args;
  va_start(args, fmt);
  std::u16string text = FormatWideV(fmt, args);
  va_end(args);
  return text;
}

HRESULT StringCchVPrintfW(LPWSTR dst, size_t cchDest, LPCWSTR fmt, va_list args) {
  if (!dst || cchDest == 0 || cchDest > STRSAFE_MAX_CCH) return STRSAFE_E_INVALID_PARAMETER;
  if (!fmt) {
    dst[0] = 0;
    return STRSAFE_E_INVALID_PARAMETER;
  }
  return FormatV(dst, cchDest, fmt, args) < 0 ? STRSAFE_E_INSUFFICIENT_BUFFER : S_OK;
}

HRESULT StringCchPrintfW(LPWSTR dst, size_t cchDest, LPCWSTR fmt, ...) {
  va_list args;
  va_start(args, fmt);
  HRESULT hr = StringCchVPrintfW(dst, cchDest, fmt, args);
  va_end(args);
  return hr;
}
