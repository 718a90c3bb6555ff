// The start of a party match from the set-up room's start platform, as the platform's events and
// the start's call bodies share it.
#pragma once

namespace course {

// Every player's car has stood on the platform that runs this (self), on this peer's view or on a
// client's: the match starts now, whatever the cars do next. The server's platform sends the start
// a tenth of a second later; a client's asks the server once and waits for it.
void StartingFromHere();

}  // namespace course
