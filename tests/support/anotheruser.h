#pragma once

#include <QString>

// What a test hands to another user (as root the tests act as "nobody"): that user may not
// enter the folder the clone or its build lies in, so it gets copies inside the test's own
// world, which the test hands over to it.
namespace AnotherUser {

// Copies a file, or a folder with everything in it, to `target` (its parents made as
// needed), keeping the modes. Answers target; empty when something could not be copied.
QString Copy(const QString &source, const QString &target);

// The program folder copied into `folder`: answers the copy of the orvalis program.
QString CopyProgram(const QString &folder);

} // namespace AnotherUser
