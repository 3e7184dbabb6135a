#pragma once
// The in-memory settings of the client: one field per key of ftpb.ini (section Startup), with
// the key's default. Loading, clamping, normalising and saving live in settings_store.*;
// no other file spells a key string.

#include <QString>

namespace pv {

struct Settings {
    // Connection and server.
    QString Host;     // deployment value: the service's FTP host
    QString UserName; // deployment value: the demo account
    QString Password; // secret
    QString WebUser;
    QString WebPass;  // secret
    int FTPPort = 21; // names the service and its TLS mode
    // The port actually dialled when not 0, for a server reached through a forwarded port (the
    // demo service and the tests run theirs on free ports); FTPPort still picks the TLS mode.
    int FTPConnectPort = 0;
    bool PassiveMode = false;
    bool WinInet = false;
    QString InitDir;
    bool Debug = false;

    // User and job selection.
    QString TransID = QStringLiteral("0000 ");
    QString UserType = QStringLiteral("1");
    int Location = 0;
    bool LocFilter = false;
    bool HideComp = false;
    int FilterDays = 120;
    bool DoFilter = false;
    int TimeZone = 0;

    // Encryption of attachments and of the permission file.
    bool EncryptFiles = false;
    QString EncryptPassword; // secret, deployment value
    QString PermFileKey;     // secret, deployment value

    // Sound files and sizes.
    int WavSize = 60;
    int DssSize = 102;
    int Mp3Size = 350;
    int VoxSize = 180;
    QString AddlExt1 = QStringLiteral(".aif");
    QString AddlExt2 = QStringLiteral(".wma");
    QString VoiceExts = QStringLiteral(".wav.vox.dss.ds2.mp3.msv.dvf.m4a.mp4.mpg.wma");
    QString DocExts = QStringLiteral(".doc.doc_.wpd.wpd_.docx.docx_");

    // Local store and documents.
    int PurgeDays = 2;
    bool DoArchive = false;
    QString ArchiveDir = QStringLiteral("C:\\Archive");
    int ArchiveDays = 120;
    QString DocumentDir = QStringLiteral("C:\\My Documents");
    bool MarkQA = false;
    bool CreateNewDoc = true;
    QString TransInitials = QStringLiteral("XYZ");
    QString DefaultTemplate = QStringLiteral("Discharge Summary.docx");
    QString DefaultAccount; // none until the user sets one of the listed accounts
    int DefaultVisitDate = 1;
    QString MiscField1 = QStringLiteral("Misc Field 1");
    QString MiscField2 = QStringLiteral("Misc Field 2");
    bool FMS = false;

    // Window layout.
    int CurSort1 = 9;
    int Ascending1 = 0;
    int CurSort2 = 9;
    int Ascending2 = 0;
    int Height = 442;
    int Width = 604;
    int Splitter = 120;
    int List1Col1Width = 165;
    int List2Col1Width = 165;
    QString ShowTips = QStringLiteral("1");

    // Deployment and platform values the program leaves open (empty: not configured).
    QString CAFile;           // trusted CA certificates for FTPS and HTTPS; empty = system store
    QString SecureHost;       // the service's implicit-TLS host: port 21 becomes 990 for it
    QString MakerWebSite;     // the tips window's link
    int ConnectTimeout = 30;  // seconds
    int ResponseTimeout = 60; // seconds without a server reply or transfer progress
    // Web portal servers, chosen by the first two letters of the portal user name.
    QString PortalHost; // every other user name
    QString PortalHostCS;
    QString PortalHostQS;
    QString PortalHostAZ;
    QString PortalHostVT;
    int PortalPort = 443;
    // The audio player that plays dictations; empty: the companion player's places, then the
    // desktop's players.
    QString VoicePlayer;
    // The maker's support site (a host name) that Online Help opens.
    QString SupportHost;
    // The word processor's soffice program; empty: found on PATH, then in LibreOffice's folder.
    QString WordProcessor;
};

} // namespace pv
