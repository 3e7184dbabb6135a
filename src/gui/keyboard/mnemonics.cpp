#include "gui/keyboard/mnemonics.h"

#include <QAbstractButton>
#include <QHash>
#include <QKeySequence>
#include <QLabel>
#include <QSet>
#include <QStackedWidget>
#include <QTabWidget>
#include <QToolButton>
#include <functional>

namespace pv {

namespace {

// One text that can carry a mnemonic: its current text and how to set a new one.
struct Named {
    QWidget* owner; // the widget whose visibility groups it
    std::function<QString()> text;
    std::function<void(const QString&)> setText;
};

QChar mnemonicOf(const QString& text) {
    const QKeySequence key = QKeySequence::mnemonic(text);
    return key.isEmpty() ? QChar() : QChar(key[0].key()).toUpper();
}

// The page of a tab widget that holds `widget`, or null when it shows beside every page.
QWidget* tabPageOf(QWidget* widget, QWidget* window) {
    for (QWidget* child = widget; child && child != window; child = child->parentWidget())
        if (auto* stack = qobject_cast<QStackedWidget*>(child->parentWidget());
            stack && qobject_cast<QTabWidget*>(stack->parentWidget()))
            return child;
    return nullptr;
}

QList<Named> namedTexts(QWidget* window) {
    QList<Named> named;
    for (QLabel* label : window->findChildren<QLabel*>())
        if (label->buddy() && !label->text().isEmpty())
            named.append({label, [label] { return label->text(); },
                          [label](const QString& text) { label->setText(text); }});
    for (QAbstractButton* button : window->findChildren<QAbstractButton*>())
        if (!qobject_cast<QToolButton*>(button) && !button->text().isEmpty())
            named.append({button, [button] { return button->text(); },
                          [button](const QString& text) { button->setText(text); }});
    for (QTabWidget* tabs : window->findChildren<QTabWidget*>())
        for (int tab = 0; tab < tabs->count(); ++tab)
            named.append({tabs, [tabs, tab] { return tabs->tabText(tab); },
                          [tabs, tab](const QString& text) { tabs->setTabText(tab, text); }});
    return named;
}

// The positions in `text` whose letter could mark it, the starts of words first.
QList<int> candidatePositions(const QString& text) {
    QList<int> positions;
    QSet<QChar> seen;
    for (bool wordStartsOnly : {true, false})
        for (int i = 0; i < text.size(); ++i) {
            const QChar letter = text.at(i).toUpper();
            const bool wordStart = i == 0 || !text.at(i - 1).isLetterOrNumber();
            if (letter.isLetterOrNumber() && (wordStart || !wordStartsOnly) &&
                !seen.contains(letter)) {
                seen.insert(letter);
                positions.append(i);
            }
        }
    return positions;
}

void reserve(const QList<Named>& group, QSet<QChar>& taken) {
    for (const Named& item : group)
        if (const QChar letter = mnemonicOf(item.text()); !letter.isNull())
            taken.insert(letter);
}

// Texts matched to letters by augmenting paths: every text gets a letter of its own whenever
// the letters allow it, each the start of a word where it can.
struct LetterMatching {
    QStringList texts;
    QList<QList<int>> candidates;
    QList<int> chosen; // the position marked in each text, -1 for none
    QHash<QChar, int> holder;
    const QSet<QChar>& taken;

    bool place(int item, QSet<QChar>& tried) {
        for (int at : candidates[item]) {
            const QChar letter = texts[item].at(at).toUpper();
            if (taken.contains(letter) || tried.contains(letter))
                continue;
            tried.insert(letter);
            if (!holder.contains(letter) || place(holder[letter], tried)) {
                holder[letter] = item;
                chosen[item] = at;
                return true;
            }
        }
        return false;
    }
};

void assign(const QList<Named>& group, QSet<QChar>& taken) {
    reserve(group, taken);
    QList<Named> unmarked;
    for (const Named& item : group)
        if (mnemonicOf(item.text()).isNull())
            unmarked.append(item);
    LetterMatching matching{{}, {}, {}, {}, taken};
    for (const Named& item : unmarked) {
        matching.texts.append(item.text());
        matching.candidates.append(candidatePositions(item.text()));
        matching.chosen.append(-1);
        QSet<QChar> tried;
        matching.place(int(matching.texts.size()) - 1, tried);
    }
    for (int i = 0; i < unmarked.size(); ++i) {
        const int at = matching.chosen[i];
        if (at < 0)
            continue;
        taken.insert(matching.texts[i].at(at).toUpper());
        unmarked[i].setText(QString(matching.texts[i]).insert(at, u'&'));
    }
}

} // namespace

void giveMnemonics(QWidget* window) {
    QList<Named> shared;
    QHash<QWidget*, QList<Named>> pages;
    QList<QWidget*> pageOrder;
    for (const Named& item : namedTexts(window)) {
        QWidget* page = tabPageOf(item.owner, window);
        if (!page) {
            shared.append(item);
            continue;
        }
        if (!pages.contains(page))
            pageOrder.append(page);
        pages[page].append(item);
    }
    // The shared texts keep clear of every letter a page already carries.
    QSet<QChar> sharedTaken;
    for (QWidget* page : pageOrder)
        reserve(pages[page], sharedTaken);
    assign(shared, sharedTaken);
    QSet<QChar> sharedLetters;
    reserve(shared, sharedLetters);
    for (QWidget* page : pageOrder) {
        QSet<QChar> taken = sharedLetters;
        assign(pages[page], taken);
    }
}

QString withoutMnemonic(const QString& text) {
    return QString(text).replace(u'&', QLatin1String("&&"));
}

} // namespace pv
