#pragma once
// The Physicians and Accounts tabs of the settings dialog: one list of names, kept sorted and
// saved whole at every change, shared through the server.

#include <QWidget>

class QLabel;
class QListWidget;

namespace pv {

struct NameListKind;
struct SettingsFormContext;
struct SharedList;

class NameListTab : public QWidget {
    Q_OBJECT
public:
    enum Kind { Physicians, Accounts };

    NameListTab(Kind kind, SettingsFormContext& context, QWidget* parent = nullptr);

    // Reads the list file (the built-ins while there is none).
    void load();
    QStringList names() const;

    QListWidget* lstNames = nullptr;
    QLabel* lblDefault = nullptr; // accounts only

public slots:
    void bbtnAddClick();
    void bbtnEditClick();
    void bbtnDeleteClick();
    void btnDefaultClick();
    void btnDownloadClick();
    void btnUploadClick();

private:
    struct Texts;
    const Texts& texts() const;
    const NameListKind& listKind() const;
    const SharedList& shared() const;
    QString selectedName(const QString& missingText) const;
    bool acceptedName(const QString& name) const;
    // Writes the whole list; a failure is shown.
    bool save();

    Kind m_kind;
    SettingsFormContext& m_context;
};

} // namespace pv
