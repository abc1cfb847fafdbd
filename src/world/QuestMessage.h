#pragma once
// Sending the quest message: a component that ends an action asks the quest system's
// MessageEvents component on its own object to send message entry N (0: the normal
// outcome, 1: a failure). An object without one sends nothing and raises no error.
namespace qb {
class GameObject;
}

/// Sends entry `entry` of the MessageEvents on `go`, if it has one. True if it was sent.
bool SendQuestMessage(qb::GameObject& go, int entry = 0);
