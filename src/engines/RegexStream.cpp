#include "engines/RegexStream.h"

#define PCRE2_CODE_UNIT_WIDTH 8
#include <pcre2.h>

#include <cstring>

namespace vrx::engines {

namespace {

// Bytes at the end that begin a UTF-8 character the next piece completes: held back, so a
// character is never matched in halves.
std::size_t cutCharacter(const char* data, std::size_t size)
{
    for (std::size_t back = 1; back <= 3 && back <= size; ++back) {
        const auto c = static_cast<unsigned char>(data[size - back]);
        if ((c & 0xC0) == 0x80) continue;   // a continuation byte: look further back
        const std::size_t need = c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : c >= 0xC0 ? 2 : 1;
        return need > back ? back : 0;
    }
    return 0;
}

std::string sizeText(std::size_t bytes)
{
    if (bytes % (1u << 20) == 0) return std::to_string(bytes >> 20) + " MiB";
    if (bytes % (1u << 10) == 0) return std::to_string(bytes >> 10) + " KiB";
    return std::to_string(bytes) + " bytes";
}

}  // namespace

TRegexStream::TRegexStream(const TRegex& regex, const TRegexReplacement* replacement, TOutputSink* out,
                           std::size_t maxReach, bool firstOnly)
    : regex_(regex), replacement_(replacement), out_(out), maxReach_(maxReach), firstOnly_(firstOnly)
{
    auto* code = static_cast<pcre2_code*>(regex.Code());
    matchData_ = pcre2_match_data_create_from_pattern(code, nullptr);
    matchContext_ = pcre2_match_context_create(nullptr);
    if (regex.UsesJit()) {
        jitStack_ = pcre2_jit_stack_create(32 << 10, 8 << 20, nullptr);
        pcre2_jit_stack_assign(static_cast<pcre2_match_context*>(matchContext_), nullptr, jitStack_);
    }
}

TRegexStream::~TRegexStream()
{
    pcre2_jit_stack_free(static_cast<pcre2_jit_stack*>(jitStack_));
    pcre2_match_context_free(static_cast<pcre2_match_context*>(matchContext_));
    pcre2_match_data_free(static_cast<pcre2_match_data*>(matchData_));
}

bool TRegexStream::fail(std::string reason)
{
    failed_ = true;
    reason_ = std::move(reason);
    return false;
}

bool TRegexStream::forward(std::size_t from, std::size_t to)
{
    if (replacement_ == nullptr || from >= to) return true;
    return out_->appendSource(buffer_.data() + from, to - from, bufferOffset_ + static_cast<std::int64_t>(from));
}

bool TRegexStream::Feed(const char* data, std::size_t size, bool last)
{
    if (failed_) return false;
    if (found_) return true;
    // Drop what is decided, keeping the bytes a lookbehind of the next match may read.
    const std::size_t keepFrom = position_ > regex_.LookbehindBytes() ? position_ - regex_.LookbehindBytes() : 0;
    if (keepFrom > 0) {
        std::memmove(buffer_.data(), buffer_.data() + keepFrom, length_ - keepFrom);
        length_ -= keepFrom;
        position_ -= keepFrom;
        if (emptyAt_ != SIZE_MAX) emptyAt_ -= keepFrom;
        bufferOffset_ += static_cast<std::int64_t>(keepFrom);
    }
    if (buffer_.size() < length_ + size) buffer_.resize(length_ + size);
    if (size > 0) std::memcpy(buffer_.data() + length_, data, size);
    length_ += size;
    std::size_t usable = last ? length_ : length_ - cutCharacter(buffer_.data(), length_);
    // A line break that ends the piece is held back too: ^ never matches after a break that
    // ends the subject, and here one more line may follow.
    if (!last && usable > position_ && buffer_[usable - 1] == '\n') --usable;
    return scan(usable, last);
}

bool TRegexStream::scan(std::size_t usable, bool last)
{
    auto* code = static_cast<pcre2_code*>(regex_.Code());
    auto* data = static_cast<pcre2_match_data*>(matchData_);
    auto* context = static_cast<pcre2_match_context*>(matchContext_);
    const auto* subject = reinterpret_cast<PCRE2_SPTR>(buffer_.data());
    const PCRE2_SIZE* ovector = pcre2_get_ovector_pointer(data);
    for (;;) {
        std::uint32_t options = last ? 0 : PCRE2_PARTIAL_HARD;
        if (bufferOffset_ > 0) options |= PCRE2_NOTBOL;   // the buffer does not begin the input
        if (emptyAt_ == position_) options |= PCRE2_NOTEMPTY_ATSTART;
        const int rc = pcre2_match(code, subject, usable, position_, options, data, context);
        if (rc == PCRE2_ERROR_NOMATCH) {
            // Nothing can start before the end of what is in hand, whatever follows.
            if (!forward(position_, usable)) return fail("the new content cannot be written");
            position_ = usable;
            return true;
        }
        if (rc == PCRE2_ERROR_PARTIAL) {
            const std::size_t start = ovector[0];
            if (!forward(position_, start)) return fail("the new content cannot be written");
            position_ = start;
            if (usable - start > maxReach_)
                return fail("a match of the regular expression would reach further than " + sizeText(maxReach_));
            return true;
        }
        if (rc < 0) {
            PCRE2_UCHAR buffer[256];
            pcre2_get_error_message(rc, buffer, sizeof buffer);
            return fail("the regular expression failed: " + std::string(reinterpret_cast<char*>(buffer)));
        }
        const std::size_t start = ovector[0];
        const std::size_t end = ovector[1];
        // The same bound whether the match came in one piece or in many.
        if (end - start > maxReach_)
            return fail("a match of the regular expression would reach further than " + sizeText(maxReach_));
        ++count_;
        if (firstOnly_) {
            found_ = true;
            return true;
        }
        if (replacement_ != nullptr) {
            if (!forward(position_, start)) return fail("the new content cannot be written");
            replaced_.clear();
            replacement_->Expand(buffer_.data(), ovector, static_cast<std::uint32_t>(rc), replaced_);
            if (!out_->append(replaced_.data(), replaced_.size())) return fail("the new content cannot be written");
        }
        position_ = end;
        // After an empty match the next one may not be empty where it stood, as in s///g.
        emptyAt_ = start == end ? end : SIZE_MAX;
        if (position_ >= usable && !last) return true;   // the next piece decides what comes after
    }
}

}  // namespace vrx::engines
