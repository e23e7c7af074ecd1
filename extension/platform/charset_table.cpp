#include "charset_table.h"

#include <cstring>

namespace qzplat {
namespace {

// Where a code page differs from the charset, as converting every byte and
// byte pair under wine showed against the C library's iconv:
// - the Windows code pages 874, 932, 949, 1250-1258 and 20932 turn the
//   bytes that the charset leaves undefined into C1 controls, where iconv
//   refuses them;
// - 28597 is ISO-8859-7 of 1987: 0xA1 and 0xA2 are U+02BD and U+02BC, not
//   quotation marks, and 0xA4, 0xA5, 0xAA (euro, drachma, ypogegrammeni)
//   are no characters;
// - 28598 has U+203E at 0xAF and no LRM or RLM at 0xFD and 0xFE;
// - 21866 has the Belarusian U+045E and U+040E at 0xAE and 0xBE, where
//   KOI8-U has box drawing;
// - 932 for Shift_JIS keeps 0x5C and 0x7E as '\' and '~' (iconv: U+00A5 and
//   U+203E) and maps 134 symbols as Microsoft does (0x8160 U+FF5E, iconv
//   U+301C); for CP932 it is the same as iconv;
// - 936 for GB2312 gives U+00B7 and U+2014 at 0xA1A4 and 0xA1AA (iconv:
//   U+30FB and U+2015); GBK and BIG5 convert as iconv does;
// - 949 for EUC-KR is Unified Hangul Code, which holds EUC-KR: EUC-KR text
//   converts as iconv converts it;
// - 20932 converts EUC-JP's one- and two-byte codes as iconv does; wine
//   reads the three-byte codes of JIS X 0212 as a C1 control and two bytes
//   (Microsoft's 51932 cannot be used with MultiByteToWideChar);
// - 54936 (GB18030) is not in wine: unchecked.
// ASCII and ISO-8859-10, -11, -14 and -16 have tables of their own.
// The names are those glibc's iconv takes (its gconv-modules aliases and
// built-in names) and a few more, in their normal form.
struct known_charset {
    charset set;
    const char* names[16];  // normalised: lower-case letters and digits only
};

const known_charset charsets[] = {
    {{"UTF-8", 65001, nullptr}, {"utf8", "iso10646utf8", "isoir193", "osf05010001"}},
    {{"ASCII", 0, &ascii_table},
     {"ascii", "usascii", "ansix341968", "iso646us", "ansix34", "ansix341986", "cp367", "csascii",
      "ibm367", "iso646irv1991", "isoir6", "osf00010020", "us"}},
    {{"ISO-8859-1", 28591, nullptr},
     {"iso88591", "latin1", "l1", "cp819", "ibm819", "88591", "csisolatin1", "iso885911987",
      "isoir100", "osf00010001"}},
    {{"ISO-8859-2", 28592, nullptr},
     {"iso88592", "latin2", "l2", "88592", "cp912", "csisolatin2", "ibm912", "iso885921987",
      "isoir101", "osf00010002"}},
    {{"ISO-8859-3", 28593, nullptr},
     {"iso88593", "latin3", "l3", "88593", "csisolatin3", "iso885931988", "isoir109",
      "osf00010003"}},
    {{"ISO-8859-4", 28594, nullptr},
     {"iso88594", "latin4", "l4", "88594", "csisolatin4", "iso885941988", "isoir110",
      "osf00010004"}},
    {{"ISO-8859-5", 28595, nullptr},
     {"iso88595", "cyrillic", "88595", "cp915", "csisolatincyrillic", "ibm915", "iso885951988",
      "isoir144", "osf00010005"}},
    {{"ISO-8859-6", 28596, nullptr},
     {"iso88596", "arabic", "88596", "asmo708", "cp1089", "csisolatinarabic", "ecma114", "ibm1089",
      "iso885961987", "isoir127", "osf00010006"}},
    {{"ISO-8859-7", 28597, nullptr},
     {"iso88597", "greek", "greek8", "88597", "cp813", "csisolatingreek", "ecma118", "elot928",
      "ibm813", "iso885971987", "iso885972003", "isoir126", "osf00010007"}},
    {{"ISO-8859-8", 28598, nullptr},
     {"iso88598", "hebrew", "88598", "cp916", "csisolatinhebrew", "ibm916", "iso885981988",
      "isoir138", "osf00010008"}},
    {{"ISO-8859-9", 28599, nullptr},
     {"iso88599", "latin5", "l5", "88599", "cp920", "csisolatin5", "ecma128", "ibm920",
      "iso885991989", "isoir148", "osf00010009", "ts5881"}},
    {{"ISO-8859-10", 0, &iso8859_10_table},
     {"iso885910", "latin6", "l6", "csisolatin6", "iso8859101992", "isoir157", "osf0001000a"}},
    {{"ISO-8859-11", 0, &iso8859_11_table}, {"iso885911"}},
    {{"ISO-8859-13", 28603, nullptr}, {"iso885913", "latin7", "l7", "baltic", "isoir179"}},
    {{"ISO-8859-14", 0, &iso8859_14_table},
     {"iso885914", "latin8", "l8", "iso8859141998", "isoceltic", "isoir199"}},
    {{"ISO-8859-15", 28605, nullptr}, {"iso885915", "latin9", "iso8859151998", "isoir203"}},
    {{"ISO-8859-16", 0, &iso8859_16_table},
     {"iso885916", "latin10", "l10", "iso8859162001", "isoir226"}},
    {{"KOI8-R", 20866, nullptr}, {"koi8r", "cskoi8r"}},
    {{"KOI8-U", 21866, nullptr}, {"koi8u"}},
    {{"CP1250", 1250, nullptr}, {"cp1250", "windows1250", "mscp1250", "msee"}},
    {{"CP1251", 1251, nullptr}, {"cp1251", "windows1251", "mscp1251", "mscyrl"}},
    {{"CP1252", 1252, nullptr}, {"cp1252", "windows1252", "mscp1252", "msansi"}},
    {{"CP1253", 1253, nullptr}, {"cp1253", "windows1253", "mscp1253", "msgreek"}},
    {{"CP1254", 1254, nullptr}, {"cp1254", "windows1254", "mscp1254", "msturk"}},
    {{"CP1255", 1255, nullptr}, {"cp1255", "windows1255", "mscp1255", "mshebr"}},
    {{"CP1256", 1256, nullptr}, {"cp1256", "windows1256", "mscp1256", "msarab"}},
    {{"CP1257", 1257, nullptr}, {"cp1257", "windows1257", "mscp1257", "winbaltrim"}},
    {{"CP1258", 1258, nullptr}, {"cp1258", "windows1258", "mscp1258"}},
    {{"CP874", 874, nullptr}, {"cp874", "windows874", "874", "ibm874"}},
    {{"TIS-620", 874, nullptr}, {"tis620", "tis6200", "tis62025291", "tis62025330", "isoir166"}},
    {{"EUC-JP", 20932, nullptr}, {"eucjp", "ujis", "cseucpkdfmtjapanese", "osf00030010"}},
    {{"SHIFT_JIS", 932, nullptr}, {"shiftjis", "sjis", "mskanji", "csshiftjis"}},
    {{"CP932", 932, nullptr},
     {"cp932", "windows31j", "ms932", "cswindows31j", "sjisopen", "sjiswin"}},
    {{"GB2312", 936, nullptr}, {"gb2312", "euccn", "csgb2312", "cngb"}},
    {{"GBK", 936, nullptr}, {"gbk", "cp936", "windows936", "ms936", "gb13000"}},
    {{"GB18030", 54936, nullptr}, {"gb18030"}},
    {{"BIG5", 950, nullptr}, {"big5", "csbig5", "cnbig5", "bigfive"}},
    {{"CP950", 950, nullptr}, {"cp950"}},
    {{"EUC-KR", 949, nullptr}, {"euckr", "cseuckr", "osf0004000a"}},
    {{"CP949", 949, nullptr}, {"cp949", "uhc", "mscp949", "osf100203b5"}},
};

// Longer names are no name of the table.
constexpr size_t longest_name = 24;

}  // namespace

const charset* find_charset(const char* name, size_t length) noexcept {
    char normal[longest_name + 1];
    size_t used = 0;
    for (size_t i = 0; i < length; ++i) {
        char c = name[i];
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        if (!((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9'))) continue;
        if (used == longest_name) return nullptr;
        normal[used++] = c;
    }
    normal[used] = '\0';
    if (used == 0) return nullptr;
    for (const known_charset& known : charsets) {
        for (const char* alias : known.names) {
            if (alias != nullptr && std::strcmp(alias, normal) == 0) return &known.set;
        }
    }
    return nullptr;
}

}  // namespace qzplat
