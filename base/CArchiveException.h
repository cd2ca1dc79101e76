// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The one error an archive reader or writer raises. It never leaves a Part:
// the operation that drives the archive (project Load/Save, container reads)
// catches it and turns it into that Part's result code.

#include <stdexcept>
#include <string>

class CArchiveException : public std::runtime_error {
public:
    enum class Cause {
        EndOfFile,     // a read needed more bytes than remain
        TooLarge,      // a count or length cannot fit in the bytes that remain
        UnknownClass,  // a class name no registered class answers to
        WrongSchema,   // a known class with a schema it does not accept
        WrongClass,    // an object of another class than the caller expects
        BadIndex,      // a reference to an index not in the object map, or of the wrong kind
        TooDeep,       // objects nested deeper than any real file nests them
        BadData,       // a record whose contents make no sense
        WriteFailed,   // the file system refused bytes
    };

    CArchiveException(Cause cause, const std::string& what)
        : std::runtime_error(what)
        , m_cause(cause)
    {
    }

    Cause GetCause() const { return m_cause; }

private:
    Cause m_cause;
};
