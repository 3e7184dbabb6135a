#pragma once
// The Physicians and Accounts tabs of the settings dialog: one list of names, kept sorted and
// saved whole at every change, shared through the server. A list file that cannot be read is
// named with its fault and never written over: the tab offers to read it again once the user
// has dealt with it, or to keep it under another name and start the list anew.

#include <QWidget>

class QLabel;
class QListWidget;
class QPushButton;

namespace pv {

struct NameListKind;
struct SettingsFormContext;
struct SharedList;

class NameListTab : public QWidget {
    Q_OBJECT
public:
    enum Kind { Physicians, Accounts };

    NameListTab(Kind kind, SettingsFormContext& context, QWidget* parent = nullptr);

    // Reads the list file (an empty list while there is none).
    void load();
    QStringList names() const;
    // False while the list file cannot be read: the tab then shows no names and saves nothing.
    bool readable() const { return m_problem.isEmpty(); }

    QListWidget* lstNames = nullptr;
    QLabel* lblDefault = nullptr; // accounts only
    QWidget* pnlUnreadable = nullptr;
    QLabel* lblUnreadable = nullptr;

public slots:
    void bbtnAddClick();
    void bbtnEditClick();
    void bbtnDeleteClick();
    void btnDefaultClick();
    void btnDownloadClick();
    void btnUploadClick();
    void btnReadAgainClick();
    void btnStartNewListClick();

private:
    struct Texts;
    const Texts& texts() const;
    const NameListKind& listKind() const;
    const SharedList& shared() const;
    QString selectedName(const QString& missingText) const;
    bool acceptedName(const QString& name) const;
    // Writes the whole list; a failure is shown.
    bool save();
    QPushButton* addButton(const QString& text, const char* name, void (NameListTab::*slot)(),
                           QWidget* parent);
    QWidget* makeUnreadablePanel();
    void showReadState();

    Kind m_kind;
    SettingsFormContext& m_context;
    QList<QPushButton*> m_editButtons;
    QString m_problem; // why the list file cannot be read; empty when it can
};

} // namespace pv
