#pragma once
// TOpenOfficeWriter: the suite as the Writer engine sees it for one file: reached (the
// desktop) or not, the loaded document, the mode, and the occurrences found in it.

#include "lobridge/OfficeSuite.h"

#include <memory>
#include <string>

namespace vrx::lobridge {

class TOpenOfficeWriter {
public:
    // Reaches the suite (starting it when needed); without it the desktop stays empty.
    explicit TOpenOfficeWriter(OfficeSuite& suite);
    ~TOpenOfficeWriter();   // closes a document still open, unsaved

    bool HasDesktop() const { return desktop_; }
    const std::string& Error() const { return error_; }

    // Loads the document hidden; false on failure (Error() tells why).
    bool Load(const std::string& path);
    // Every occurrence of find (flags 1 case-sensitive, 4 whole word), acted on by Mode;
    // adds to FoundTotal. Throws SuiteFailure.
    void FindAndAct(const std::string& find, const std::string& replace, int flags);
    // Writes the document back to its own file ("Overwrite"). Throws SuiteFailure.
    void Store();
    // Closes the document ("Dispose"). Throws SuiteFailure.
    void Close();

    int Mode = 1;
    int FoundTotal = 0;

private:
    OfficeSuite& suite_;
    bool desktop_ = false;
    std::string error_;
    std::unique_ptr<SuiteDocument> document_;
};

}  // namespace vrx::lobridge
