#include "gui/app/main_form.h"

#include "core/settings/data_folder.h"
#include "core/settings/job_type_suffix.h"
#include "core/settings/registry.h"
#include "core/settings/secret_store.h"
#include "core/settings/settings_store.h"
#include "core/ui/job_columns.h"
#include "core/ui/product_texts.h"
#include "gui/app/local_files_splitter.h"

#include <QApplication>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QDesktopServices>
#include <QDir>
#include <QHeaderView>
#include <QMenuBar>
#include <QMessageBox>
#include <QScreen>
#include <QStandardPaths>
#include <QUrl>
#include <QVBoxLayout>

namespace pv {

namespace {

constexpr int MinimumHeight = 300;
constexpr int ServerListMinimumHeight = 100;
constexpr int ServerListMinimumWidth = 200;

QLabel* addPanel(QStatusBar* bar, const QString& text, int width) {
    auto* panel = new QLabel(text, bar);
    panel->setFixedWidth(width);
    panel->setFrameShape(QFrame::Panel);
    panel->setFrameShadow(QFrame::Sunken);
    bar->addWidget(panel);
    return panel;
}

QTreeView* createJobView(QWidget* parent) {
    auto* view = new QTreeView(parent);
    view->setRootIsDecorated(false);
    view->setUniformRowHeights(true);
    view->setSelectionMode(QAbstractItemView::ExtendedSelection);
    view->setSelectionBehavior(QAbstractItemView::SelectRows);
    view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    view->setDragEnabled(true);
    view->setAllColumnsShowFocus(true);
    view->header()->setSectionsClickable(true);
    view->header()->setStretchLastSection(false);
    return view;
}

} // namespace

TfrmMainForm::TfrmMainForm(QWidget* parent)
    : QMainWindow(parent), m_localList(localColumnCaptions()),
      m_serverList(serverColumnCaptions()) {
    setWindowTitle(MainWindowCaption);
    setMinimumHeight(MinimumHeight);
    createActions();
    createMenus();
    createToolBar();
    createCentralArea();
    createStatusBars();
    resize(612, 434);
}

TfrmMainForm::~TfrmMainForm() = default;

void TfrmMainForm::createActions() {
    mnuExit = new QAction(tr("E&xit"), this);
    connect(mnuExit, &QAction::triggered, this, &TfrmMainForm::mnuExitClick);
    mnuContents = new QAction(tr("&Contents"), this);
    connect(mnuContents, &QAction::triggered, this, &TfrmMainForm::mnuContentsClick);
    mnuAbout = new QAction(tr("&About"), this);
    connect(mnuAbout, &QAction::triggered, this, &TfrmMainForm::mnuAboutClick);

    btnHelp = new QAction(style()->standardIcon(QStyle::SP_DialogHelpButton), tr("Help"), this);
    btnHelp->setToolTip(tr("Help"));
    connect(btnHelp, &QAction::triggered, this, &TfrmMainForm::mnuContentsClick);
    btnAbout =
        new QAction(style()->standardIcon(QStyle::SP_MessageBoxInformation), tr("About"), this);
    btnAbout->setToolTip(tr("About"));
    connect(btnAbout, &QAction::triggered, this, &TfrmMainForm::mnuAboutClick);
}

void TfrmMainForm::createMenus() {
    QMenu* file = menuBar()->addMenu(tr("&File"));
    file->addAction(mnuExit);
    menuBar()->addMenu(tr("&Connection"));
    menuBar()->addMenu(tr("&File Transfer"));
    menuBar()->addMenu(tr("&Tools"));
    QMenu* help = menuBar()->addMenu(tr("&Help"));
    help->addAction(mnuContents);
    help->addAction(mnuAbout);
}

void TfrmMainForm::createToolBar() {
    ToolBar1 = addToolBar(tr("Tools"));
    ToolBar1->setObjectName("ToolBar1");
    ToolBar1->setMovable(false);
    ToolBar1->setIconSize(QSize(20, 20));
    ToolBar1->addAction(btnHelp);
    ToolBar1->addSeparator();
    ToolBar1->addAction(btnAbout);
}

void TfrmMainForm::createCentralArea() {
    auto* central = new QWidget(this);
    auto* layout = new QVBoxLayout(central);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    auto* Panel1 = new QWidget(central);
    Panel1->setFixedHeight(20);
    auto* panelLayout = new QHBoxLayout(Panel1);
    panelLayout->setContentsMargins(0, 0, 0, 0);
    StatusBarFTP = new QStatusBar(Panel1);
    StatusBarFTP->setSizeGripEnabled(false);
    m_ftpPanels << addPanel(StatusBarFTP, tr("FTP Server Files"), 90)
                << addPanel(StatusBarFTP, tr("Status:  Not Connected"), 250)
                << addPanel(StatusBarFTP, QString(), 100);
    panelLayout->addWidget(StatusBarFTP);
    ProgressBar1 = new QProgressBar(Panel1);
    ProgressBar1->setRange(0, 100);
    ProgressBar1->setGeometry(0, 1, 88, 17);
    ProgressBar1->hide();
    layout->addWidget(Panel1);

    Splitter1 = new LocalFilesSplitter(central);
    ListView2 = createJobView(Splitter1);
    ListView2->setObjectName("ListView2");
    ListView2->setMinimumSize(ServerListMinimumWidth, ServerListMinimumHeight);
    ListView1 = createJobView(Splitter1);
    ListView1->setObjectName("ListView1");
    Splitter1->addWidget(ListView2);
    Splitter1->addWidget(ListView1);
    Splitter1->setStretchFactor(1, 1);
    Splitter1->setSizes({152, 200});
    layout->addWidget(Splitter1, 1);
    setCentralWidget(central);
}

void TfrmMainForm::createStatusBars() {
    StatusBar1 = statusBar();
    m_statusPanels << addPanel(StatusBar1, tr("Jobs:"), 170)
                   << addPanel(StatusBar1, tr("Size:"), 120)
                   << addPanel(StatusBar1, tr("Length:"), 150)
                   << addPanel(StatusBar1, tr("FTP:"), 50);
}

void TfrmMainForm::restoreAndRaise() {
    setWindowState((windowState() & ~Qt::WindowMinimized) | Qt::WindowActive);
    show();
    raise();
    activateWindow();
}

void TfrmMainForm::showEvent(QShowEvent* event) {
    QMainWindow::showEvent(event);
    if (m_shown)
        return;
    m_shown = true;
    FormShow();
}

void TfrmMainForm::closeEvent(QCloseEvent* event) {
    if (!FormCloseQuery()) {
        event->ignore();
        return;
    }
    FormClose();
    event->accept();
}

void TfrmMainForm::resizeEvent(QResizeEvent* event) {
    QMainWindow::resizeEvent(event);
    ChangeSize();
}

// The server list never grows with the window; it shrinks when the window leaves it less
// than 200 pixels of room.
void TfrmMainForm::ChangeSize() {
    if (!ListView2)
        return;
    const int limit = height() - 200;
    QList<int> sizes = Splitter1->sizes();
    if (sizes.size() == 2 && limit < sizes[0]) {
        const int total = sizes[0] + sizes[1];
        sizes[0] = std::max(limit, ServerListMinimumHeight);
        sizes[1] = total - sizes[0];
        Splitter1->setSizes(sizes);
    }
}

void TfrmMainForm::FormShow() {
    if (!resolveAndEnterDataFolder()) {
        QApplication::exit(1);
        return;
    }
    loadStartupSettings();
    QString failed;
    if (!createLocalFolders(m_dataFolder, &failed))
        QMessageBox::warning(
            this, ShortProductName,
            tr("The folder %1 could not be created.").arg(QDir::toNativeSeparators(failed)));
    m_jobTypeFolderCount = countJobTypeFolders(m_dataFolder);
    warnWhenArchiveFolderIsMissing();
    applySettingsToWindow();
}

bool TfrmMainForm::FormCloseQuery() {
    return ConfirmExit();
}

// Asks to disconnect only while connected; there is no connection before the transport exists.
bool TfrmMainForm::ConfirmExit() {
    return true;
}

void TfrmMainForm::FormClose() {
    saveWindowLayoutToSettings();
    saveDocumentDir(iniPath(), m_settings.DocumentDir);
    emptyVoiceFolder();
}

void TfrmMainForm::saveWindowLayoutToSettings() {
    if (m_dataFolder.isEmpty())
        return;
    if (m_localList.sortColumn() >= 0) {
        m_settings.CurSort1 = m_localList.sortColumn();
        m_settings.Ascending1 = m_localList.sortAscending() ? 1 : 0;
    }
    if (m_serverList.sortColumn() >= 0) {
        m_settings.CurSort2 = m_serverList.sortColumn();
        m_settings.Ascending2 = m_serverList.sortAscending() ? 1 : 0;
    }
    m_settings.Height = height();
    m_settings.Width = width();
    m_settings.Splitter = ListView2->height();
    m_settings.List1Col1Width = ListView1->header()->sectionSize(ColFileName);
    m_settings.List2Col1Width = ListView2->header()->sectionSize(ColFileName);
    saveWindowLayout(iniPath(), m_settings);
}

QString TfrmMainForm::iniPath() const {
    return QDir(m_dataFolder).filePath(QStringLiteral("ftpb.ini"));
}

bool TfrmMainForm::resolveAndEnterDataFolder() {
    const QString userData = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    const DataFolderChoice choice =
        resolveDataFolder(registry::readAppDataDir(), registry::readUseInstallDir(), userData,
                          QCoreApplication::applicationDirPath());
    if (choice.writeAppDataDir)
        registry::writeAppDataDir(choice.path);
    m_dataFolder = choice.path;
    // Every relative path of the program resolves in the data folder, so a folder that cannot
    // be entered would scatter files elsewhere: say so and stop instead.
    if (!QDir().mkpath(m_dataFolder) || !QDir::setCurrent(m_dataFolder)) {
        QMessageBox::critical(this, ShortProductName,
                              tr("The data folder %1 cannot be created or opened. Check its "
                                 "permissions, or choose another folder in the settings.")
                                  .arg(QDir::toNativeSeparators(m_dataFolder)));
        return false;
    }
    return true;
}

void TfrmMainForm::loadStartupSettings() {
    const SecretStore secrets;
    QStringList problems;
    m_settings = loadSettings(iniPath(), secrets, [&](const QString& line) { problems << line; });
    protectClearSecrets(iniPath(), secrets);
    applyJobTypeSuffix(m_settings, iniPath());
    if (!problems.isEmpty())
        QMessageBox::warning(this, ShortProductName, problems.join(QLatin1Char('\n')));
}

void TfrmMainForm::applySettingsToWindow() {
    m_localList.setColumnCaption(ColMiscField1, m_settings.MiscField1);
    m_localList.setColumnCaption(ColMiscField2, m_settings.MiscField2);
    if (m_settings.FMS)
        m_localList.setColumnCaption(ColPatientNo, tr("Consultant ID"));
    resize(m_settings.Width, m_settings.Height);
    QList<int> sizes = Splitter1->sizes();
    if (sizes.size() == 2) {
        const int total = sizes[0] + sizes[1];
        sizes[0] = m_settings.Splitter;
        sizes[1] = std::max(0, total - m_settings.Splitter);
        Splitter1->setSizes(sizes);
    }
    ListView1->header()->resizeSection(ColFileName, m_settings.List1Col1Width);
    ListView2->header()->resizeSection(ColFileName, m_settings.List2Col1Width);
}

void TfrmMainForm::warnWhenArchiveFolderIsMissing() {
    if (m_settings.DoArchive && !QDir(m_settings.ArchiveDir).exists())
        QMessageBox::warning(this, ShortProductName,
                             tr("The archive folder does not exist or is invalid.  Please check "
                                "the settings."));
}

void TfrmMainForm::emptyVoiceFolder() {
    if (m_dataFolder.isEmpty())
        return;
    QDir voice(QDir(m_dataFolder).filePath(QStringLiteral("Voice")));
    for (const QString& name : voice.entryList(QDir::Files | QDir::Hidden | QDir::System))
        voice.remove(name);
}

void TfrmMainForm::mnuExitClick() {
    close();
}

void TfrmMainForm::mnuAboutClick() {
    QMessageBox::about(this, tr("About %1").arg(MainWindowCaption),
                       tr("<b>%1</b><br>Version %2<br><br>The transcriptionist's client of the "
                          "dictation service.")
                           .arg(MainWindowCaption, QCoreApplication::applicationVersion()));
}

void TfrmMainForm::mnuContentsClick() {
    const QString help =
        QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("parlevox-help.html"));
    if (!QFileInfo::exists(help) || !QDesktopServices::openUrl(QUrl::fromLocalFile(help)))
        QMessageBox::warning(
            this, ShortProductName,
            tr("The help page %1 could not be opened.").arg(QDir::toNativeSeparators(help)));
}

} // namespace pv
