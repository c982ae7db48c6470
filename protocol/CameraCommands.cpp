// Live view, snapshot and upload.
#include "protocol/CommandProcedures.h"

namespace vexa {

void CommandProcedures::LiveView() {}

void CommandProcedures::Snapshot() {}

void CommandProcedures::Upload() {}

} // namespace vexa
