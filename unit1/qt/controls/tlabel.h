// SPDX-License-Identifier: MIT
#pragma once

#include <QLabel>

#include <string>

// A line of static text that sizes itself to its caption: the caption's
// measured width and height plus one pixel each, growing to the right and
// downwards from a fixed top-left corner. An empty caption gives 1 x 1.
// It sizes itself when first shown and whenever its caption or font changes.
// A transparent label draws over the window's sky blue in the desktop's
// window-text colour where that is readable there, in black otherwise
// (appcore::LabelTextColour).
class TLabel : public QLabel {
    Q_OBJECT
    // The character (em) height of the label's font in device pixels, so the
    // window definition can give label fonts in pixels rather than points.
    Q_PROPERTY(int fontHeight READ fontHeight WRITE setFontHeight)

public:
    explicit TLabel(QWidget* parent = nullptr);

    // The caption as UTF-8. Setting the text it already shows does nothing.
    std::string Caption() const;
    void SetCaption(const std::string& utf8);

    int fontHeight() const;
    void setFontHeight(int pixels);

protected:
    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void adjustToCaption();

    bool m_shown = false;
};
