#pragma once
// Find and Find Next over the local list: a plain, case-insensitive search for a word in the
// file names and the other columns. Find asks at every match whether to go on; Find Next stops
// at the next match.

#include <QString>

namespace pv {

class JobList;
class UserInterface;
struct Settings;

// Kept between searches for the program run: the word, and the matches counted since the last
// search that reached the end of the list.
struct FindState {
    QString word;
    int matches = 0;
};

void FindJobs(bool newSearch, FindState& state, JobList& localList, const Settings& settings,
              UserInterface& ui);

} // namespace pv
