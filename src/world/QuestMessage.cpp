/*
 * Passes the entry to the object's MessageEvents and returns its result, or false without one.
 */
#include "world/QuestMessage.h"

#include "engine/core/GameObject.h"
#include "platform/quest/MessageEvents.h"

bool SendQuestMessage(qb::GameObject& go, int entry) {
    if (auto* events = go.GetComponent<qb::MessageEvents>())
        return events->SendToMessageSystem(entry);
    return false;
}
