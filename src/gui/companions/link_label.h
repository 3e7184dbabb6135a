#pragma once
// A web address shown as a link: blue and underlined, red while the mouse button is held on
// it; releasing the button over it reports the address to open.

#include <QLabel>

namespace pv {

class LinkLabel : public QLabel {
    Q_OBJECT
public:
    explicit LinkLabel(QWidget* parent = nullptr);

signals:
    void released(const QString& address);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void setLinkColour(const QColor& colour);
};

} // namespace pv
