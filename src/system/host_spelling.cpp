/*
 * Converts a name to UTF-8 when the texts are code page 437, otherwise copies its bytes.
 */
#include "system/host_spelling.h"

#include "platform/cp437.h"

namespace tolvar {

std::string HostSpelling(std::string_view name, const FileNaming& naming) {
  return naming.textsAreCodePage437 ? Utf8FromCp437(name) : std::string(name);
}

}  // namespace tolvar
