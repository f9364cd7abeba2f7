// CCmdTarget: the root message map (empty) and the search along the chain of maps.
#include "cmd_target.h"

// Ends the chain of maps: the null base function stops the outer loop of OnCmdMsg, and the entry
// with message 0 stops the inner one.
const MessageMap* CCmdTarget::GetThisMessageMap() {
    static const MessageMapEntry entries[] = {{0, 0, 0, 0, nullptr}};
    static const MessageMap map = {nullptr, entries};
    return &map;
}

const MessageMap* CCmdTarget::GetMessageMap() const {
    return GetThisMessageMap();
}

BOOL CCmdTarget::OnCmdMsg(UINT id, UINT code) {
    for (const MessageMap* map = GetMessageMap(); map;
         map = map->baseMap ? map->baseMap() : nullptr) {
        // Entry order matters: the first match ends the search, so an earlier range hides a later
        // entry for the same id and code.
        for (const MessageMapEntry* entry = map->entries; entry->message != 0; ++entry) {
            if (entry->message == WM_COMMAND && entry->code == code && entry->firstId <= id &&
                id <= entry->lastId) {
                (this->*entry->handler)();
                return TRUE;
            }
        }
    }
    return FALSE;
}
