/*
 * Converts text between encodings through iconv and works out which code pages can be offered or
 * used by default. A converter opens its iconv descriptor on construction and closes it on
 * destruction; a failed open leaves it invalid, and converting then gives nullopt. Once open,
 * conversion does not stop at bad input but puts a question mark in its place. The shorthand
 * functions open a converter for each call, so code with many texts to convert does better to keep
 * one.
 */
#include "platform/CodePage.h"

#include <cerrno>
#include <cstdlib>
#include <vector>

namespace vrx::os {

std::string defaultOemCodePage()
{
    // The first variable that is set and not empty decides alone. With LC_ALL=de_DE and LANG=ru_RU
    // the answer is CP437, because LANG is not reached.
    for (const char* name : {"LC_ALL", "LC_CTYPE", "LANG"}) {
        const char* value = std::getenv(name);
        if (value == nullptr || *value == '\0') continue;
        const std::string_view v(value);
        for (const char* cyrillic : {"ru", "uk", "be", "bg"})
            if (v.substr(0, 2) == cyrillic) return "CP866";
        return "CP437";
    }
    return "CP437";
}

std::vector<KnownCodePage> knownCodePages()
{
    static constexpr KnownCodePage kPages[] = {
        {"WINDOWS-1250", "Windows-1250 (Central European)"}, {"WINDOWS-1251", "Windows-1251 (Cyrillic)"},
        {"WINDOWS-1252", "Windows-1252 (Western European)"}, {"WINDOWS-1253", "Windows-1253 (Greek)"},
        {"WINDOWS-1254", "Windows-1254 (Turkish)"}, {"WINDOWS-1255", "Windows-1255 (Hebrew)"},
        {"WINDOWS-1256", "Windows-1256 (Arabic)"}, {"WINDOWS-1257", "Windows-1257 (Baltic)"},
        {"WINDOWS-1258", "Windows-1258 (Vietnamese)"},
        {"ISO-8859-1", "ISO-8859-1 (Latin-1, Western European)"}, {"ISO-8859-2", "ISO-8859-2 (Latin-2, Central European)"},
        {"ISO-8859-3", "ISO-8859-3 (Latin-3, South European)"}, {"ISO-8859-4", "ISO-8859-4 (Latin-4, North European)"},
        {"ISO-8859-5", "ISO-8859-5 (Cyrillic)"}, {"ISO-8859-6", "ISO-8859-6 (Arabic)"},
        {"ISO-8859-7", "ISO-8859-7 (Greek)"}, {"ISO-8859-8", "ISO-8859-8 (Hebrew)"},
        {"ISO-8859-9", "ISO-8859-9 (Latin-5, Turkish)"}, {"ISO-8859-10", "ISO-8859-10 (Latin-6, Nordic)"},
        {"ISO-8859-11", "ISO-8859-11 (Thai)"}, {"ISO-8859-13", "ISO-8859-13 (Latin-7, Baltic)"},
        {"ISO-8859-14", "ISO-8859-14 (Latin-8, Celtic)"}, {"ISO-8859-15", "ISO-8859-15 (Latin-9, Western European)"},
        {"ISO-8859-16", "ISO-8859-16 (Latin-10, South-Eastern European)"},
        {"KOI8-R", "KOI8-R (Russian)"}, {"KOI8-U", "KOI8-U (Ukrainian)"},
        {"CP437", "CP437 (DOS, United States)"}, {"CP850", "CP850 (DOS, Western European)"},
        {"CP852", "CP852 (DOS, Central European)"}, {"CP855", "CP855 (DOS, Cyrillic)"},
        {"CP857", "CP857 (DOS, Turkish)"}, {"CP858", "CP858 (DOS, Western European with euro)"},
        {"CP860", "CP860 (DOS, Portuguese)"}, {"CP861", "CP861 (DOS, Icelandic)"},
        {"CP862", "CP862 (DOS, Hebrew)"}, {"CP863", "CP863 (DOS, French Canadian)"},
        {"CP865", "CP865 (DOS, Nordic)"}, {"CP866", "CP866 (DOS, Russian)"},
        {"CP869", "CP869 (DOS, Greek)"}, {"CP874", "CP874 (Thai)"},
    };
    std::vector<KnownCodePage> usable;
    // Each entry is tried against iconv on every call, so the list depends on the installed
    // converters and keeps the table's order.
    for (const KnownCodePage& page : kPages)
        if (codePageIsUsable(page.iconvName)) usable.push_back(page);
    return usable;
}

bool codePageIsUsable(const std::string& codePage)
{
    if (codePage.empty()) return false;
    // Both directions are opened because iconv looks up each pair separately; the descriptors
    // close on return.
    const CodePageConverter to("UTF-8", codePage);
    const CodePageConverter back(codePage, "UTF-8");
    return to.valid() && back.valid();
}

// iconv_open takes the target encoding first, the reverse of this constructor's order. The UTF-8
// flag is set only for these two exact spellings and affects how much of a bad character is
// skipped.
CodePageConverter::CodePageConverter(const std::string& from, const std::string& to)
    : cd_(iconv_open(to.c_str(), from.c_str())), fromUtf8_(from == "UTF-8" || from == "UTF8")
{
}

CodePageConverter::~CodePageConverter()
{
    if (valid()) iconv_close(cd_);
}

std::optional<std::string> CodePageConverter::convert(std::string_view text) const
{
    if (!valid()) return std::nullopt;
    // Returns the descriptor to its initial shift state, so nothing carries over from an earlier
    // conversion. That state lives in cd_, so two threads must not convert through one object at
    // once.
    iconv(cd_, nullptr, nullptr, nullptr, nullptr);
    std::string out;
    // The added 16 keeps the buffer from being empty for empty input, as the final flush writes to
    // it too.
    std::vector<char> buffer(text.size() * 4 + 16);
    char* in = const_cast<char*>(text.data());
    size_t inLeft = text.size();
    while (inLeft > 0) {
        char* outPtr = buffer.data();
        size_t outLeft = buffer.size();
        const size_t r = iconv(cd_, &in, &inLeft, &outPtr, &outLeft);
        // Saved before the result is checked, since iconv may have converted a good part of the
        // text before it stopped.
        out.append(buffer.data(), buffer.size() - outLeft);
        if (r == static_cast<size_t>(-1)) {
            // A full buffer loses nothing: in and inLeft already stand after the converted part,
            // and the next round starts with the buffer free again.
            if (errno == E2BIG) continue;
            // Unconvertible or broken input: one byte becomes '?', then go on.
            out += '?';
            ++in;
            --inLeft;
            // Skips the rest of a UTF-8 character so that it yields one question mark. The euro
            // sign, E2 82 AC, going to CP437 gives one mark and not three.
            while (fromUtf8_ && inLeft > 0 && (static_cast<unsigned char>(*in) & 0xC0) == 0x80) {
                ++in;
                --inLeft;
            }
        }
    }
    char* outPtr = buffer.data();
    size_t outLeft = buffer.size();
    // With no input, iconv writes the closing shift sequence that stateful encodings need; for
    // others this adds nothing.
    iconv(cd_, nullptr, nullptr, &outPtr, &outLeft);
    out.append(buffer.data(), buffer.size() - outLeft);
    return out;
}

std::optional<std::string> fromUtf8(std::string_view text, const std::string& codePage)
{
    return CodePageConverter("UTF-8", codePage).convert(text);
}

std::optional<std::string> toUtf8(std::string_view text, const std::string& codePage)
{
    return CodePageConverter(codePage, "UTF-8").convert(text);
}

}  // namespace vrx::os
