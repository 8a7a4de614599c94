#pragma once

#include <QLoggingCategory>
#include <exception>
#include <source_location>

// The program's log: what went wrong where a parent or a developer can find it (standard error,
// which a desktop session hands to its journal). QT_LOGGING_RULES="miroka.debug=true" adds the
// debug lines.
Q_DECLARE_LOGGING_CATEGORY(lcMiroka)

// Runs one step of a load, a save or an event handler. A step that throws ends there and is
// logged with the place it was started from, and the caller goes on with its next step: one
// failing step never stops the others.
template<typename F>
bool runStep(F &&step, std::source_location where = std::source_location::current())
{
    try {
        step();
        return true;
    } catch (const std::exception &e) {
        qCWarning(lcMiroka, "%s (%s:%u) failed: %s", where.function_name(), where.file_name(),
                  unsigned(where.line()), e.what());
    } catch (...) {
        qCWarning(lcMiroka, "%s (%s:%u) failed", where.function_name(), where.file_name(),
                  unsigned(where.line()));
    }
    return false;
}
