// List and download all, delete the selected picture, delete all pictures.
#include "protocol/CommandProcedures.h"

namespace vexa {

void CommandProcedures::DownloadAll() {}

void CommandProcedures::DeleteSelected() {}

void CommandProcedures::DeleteAll() {}

} // namespace vexa
