#pragma once
// The note in the data folder of server names a complete-or-nothing put is using. A name is
// noted before the server is asked to make it and forgotten once it is settled, so a connection
// that dies, or a client that stops, at any step leaves the name in the note for the next logon.
//
// Two kinds: a new copy's temporary name, deleted when found; and an old copy moved aside while
// the new one takes its name, which is either the only copy (put back when the real name is
// absent) or replaced (deleted when the real name is present). An old copy is never deleted
// while nothing holds its real name.
//
// One line a name, "temporary" or "aside<TAB>real name", UTF-8.

#include <QList>
#include <QString>

namespace pv {

class FtpFacade;

struct LeftoverPut {
    QString path;     // "folder/name" of the temporary or moved-aside copy
    QString realPath; // where a moved-aside copy belongs; empty for a new copy
};

// False when the note cannot be written.
bool noteLeftoverPut(const QString& dataFolder, const LeftoverPut& leftover);
void forgetLeftoverPut(const QString& dataFolder, const QString& path);

// Settles a noted name against the server as it stands now, forgetting it once it is settled:
// a new copy deleted or found absent, an old copy put back or deleted. A name the server could
// not be asked about stays noted. True when it was settled.
bool settleLeftoverPut(FtpFacade& facade, const QString& dataFolder, const LeftoverPut& leftover);

// Settles every name earlier sessions left in the note; run after each logon.
void SettleLeftoverPuts(FtpFacade& facade, const QString& dataFolder);

} // namespace pv
