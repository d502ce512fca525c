#pragma once
// TClassTranslator: every caption and message of the program, looked up by a text id.
// Slot id holds the built-in English text, slot kBaseCount + id its translation from a
// language file (*.lng). All texts live in one contiguous pool of zero-terminated bytes,
// addressed by an offset per slot, so a lookup is constant time and allocation-free.
//
// Texts change only on the user-interface thread (at start and when the language changes);
// workers may read meanwhile, as no change can happen during a run. No lock is taken.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace vrx {

class TClassTranslator {
public:
    static constexpr int kBaseCount = 3000;              // ids 0 .. 2999
    static constexpr int kSlotCount = 2 * kBaseCount;    // built-in texts, then translations
    static constexpr std::size_t kInitialCapacity = 9500;
    static constexpr std::size_t kGrowthReserve = 6000;

    TClassTranslator();

    // Stores a text in a slot (0 .. kSlotCount - 1; other slots are ignored). Each call
    // appends a new copy; the old one stays in the pool until Compact. The text ends at its
    // first NUL byte, if any.
    void SetText(int slot, std::string_view text);
    void SetTranslation(int id, std::string_view text) { if (id >= 0 && id < kBaseCount) SetText(kBaseCount + id, text); }

    // The translation when set, else the built-in text, else the empty text; ids outside
    // 0 .. kBaseCount - 1 give the empty text. The view points into the pool and stays valid
    // only until the next SetText, SetTranslation, LoadLanguageFile or Compact: copy it (Text)
    // when it must outlive them.
    std::string_view GetText(int id) const;
    std::string Text(int id) const { return std::string(GetText(id)); }

    // Reads a language file and sets the translation of each of its lines. False when the file
    // cannot be read whole; the texts are then unchanged.
    bool LoadLanguageFile(const std::string& path);
    // The grammar of a language file, applied to text already read.
    void LoadLanguageText(std::string_view text);

    // Rebuilds the pool with the built-in texts only: every translation and every superseded
    // copy is dropped.
    void Compact();

    // Registers the general messages (ids 1 .. 260) and the drive kinds (31 .. 33).
    void LoadDefaultTexts();

    // The language file in use ("" = built-in English); also the stem of the help pages' language.
    const std::string& LanguageFileName() const { return languageFileName_; }
    void SetLanguageFileName(std::string name) { languageFileName_ = std::move(name); }

    std::size_t PoolUsed() const { return used_; }
    std::size_t PoolCapacity() const { return pool_.size(); }

private:
    std::vector<char> pool_;
    std::size_t used_ = 0;
    std::vector<std::uint32_t> offsets_;
    std::string languageFileName_;
};

// The program-wide table, created on first use and living until the program ends.
TClassTranslator& Translator();

}  // namespace vrx
