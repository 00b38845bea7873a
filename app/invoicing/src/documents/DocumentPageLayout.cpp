/*
 * Lays out an invoice page from top to bottom in one of four templates. Header pieces are built as
 * blocks that know their size before they are drawn, so two of them can share a row or be centred
 * against each other. The body comes from Layout, whose larger steps take the current y and return
 * the y below what they placed. The same code runs with and without a painter, so heights must
 * never depend on whether anything is drawn. The paid stamp stands apart and needs a real painter.
 */
#include "DocumentCanvas.h"


#include <shell/TextForms.h>

#include <shell/Errors.h>

#include <QAbstractTextDocumentLayout>
#include <QBuffer>
#include <QFontMetricsF>
#include <QPainter>
#include <QPdfWriter>
#include <QTextCharFormat>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextLayout>
#include <QTextOption>
#include <QUrl>

#include <qrcode/QrCode.h>

#include <array>
#include <cmath>
#include <functional>
#include <memory>

namespace invoicing::pagedraw {

namespace {

// A laid-out piece: its size and how to draw it at a position.
struct Block
{
    // Size in points, final once the block is built; callers place neighbours by it before
    // drawing.
    double w = 0;
    double h = 0;
    // Takes the top left corner. The closures hold copies of their text, style and child blocks,
    // so a block may outlive the values it was built from.
    std::function<void(Canvas &, double, double)> draw;
};

// The block is only as wide as its longest line, or maxWidth if that is less: a text 121 wide with
// a limit of 200 gives a block of 121. The height is measured at that same width, so drawing wraps
// just as measuring did.
Block textBlock(Canvas &c, const Style &s, const QString &text, std::optional<double> maxWidth = {})
{
    const double w = maxWidth ? std::min(*maxWidth, c.width(s, text)) : c.width(s, text);
    const double h = c.height(s, text, w);
    return {w, h, [s, text, w](Canvas &cv, double x, double y) { cv.text(s, text, x, y, w); }};
}

// Blocks stacked with the given gaps (gaps[i] before block i + 1); alignment within the width.
Block column(std::vector<Block> blocks, std::vector<double> gaps, Qt::Alignment align)
{
    // The widest block sets the column's width, and alignment works within that width, not within
    // the page.
    double w = 0, h = 0;
    for (std::size_t i = 0; i < blocks.size(); ++i) {
        w = std::max(w, blocks[i].w);
        // Missing gaps count as 0 and a gap after the last block is ignored. Blocks of 20 and 30
        // with gaps {8} give a height of 58.
        h += blocks[i].h + (i + 1 < blocks.size() && i < gaps.size() ? gaps[i] : 0);
    }
    return {w, h, [blocks, gaps, w, align](Canvas &cv, double x, double y) {
                double yy = y;
                for (std::size_t i = 0; i < blocks.size(); ++i) {
                    double bx = x;
                    if (align & Qt::AlignRight)
                        bx = x + w - blocks[i].w;
                    else if (align & Qt::AlignHCenter)
                        bx = x + (w - blocks[i].w) / 2;
                    blocks[i].draw(cv, bx, yy);
                    yy += blocks[i].h + (i < gaps.size() ? gaps[i] : 0);
                }
            }};
}

// The logo fitted into a box, aspect kept, centred in the box.
Block logoBox(const QImage &logo, double boxW, double boxH, double padding = 0,
              const QColor &backing = QColor())
{
    // The smaller ratio wins, so both sides fit; a small logo is enlarged too. A 400 x 100 logo in
    // a 200 x 44 box gets min(0.5, 0.44) = 0.44 and becomes 176 x 44, with 12 free on either side.
    const double s = std::min(boxW / logo.width(), boxH / logo.height());
    const double iw = logo.width() * s, ih = logo.height() * s;
    // The reported size is the whole box with its padding, not the picture, so neighbours keep
    // their distance from the box.
    return {boxW + 2 * padding, boxH + 2 * padding,
            [logo, boxW, boxH, iw, ih, padding, backing](Canvas &cv, double x, double y) {
                // An invalid colour, the default, means no backing.
                if (backing.isValid())
                    cv.fill(QRectF(x, y, boxW + 2 * padding, boxH + 2 * padding), backing);
                // Unlike fill, drawImage is called on the painter directly, and that is null while
                // measuring.
                if (cv.drawing())
                    cv.painter()->drawImage(QRectF(x + padding + (boxW - iw) / 2,
                                                   y + padding + (boxH - ih) / 2, iw, ih),
                                            logo);
            }};
}

// The logo beside, or above, the business-name block. The whole block stays within room (what
// the header leaves beside the title), so the name is wrapped to what the logo leaves of it;
// availableWidth bounds the logo itself.
Block placeLogo(const InvoicePdfContent &c, const std::function<Block(double)> &name,
                double baseHeight, double availableWidth, double room, double whitePadding = 0)
{
    // Without a usable logo the name block gets the whole room. This check also keeps logoBox from
    // dividing by a zero width or height.
    if (!c.logo || c.logo->isNull())
        return name(room);
    const double boxH = baseHeight * c.logoScale;
    const QColor backing = whitePadding > 0 ? kWhite : QColor();
    if (c.logoPosition == LogoPosition::center) {
        // Stacked, the logo and the name can each use the full room. The padding is taken off here
        // because logoBox adds it back on both sides.
        Block logo = logoBox(*c.logo, std::min(availableWidth, room) - 2 * whitePadding, boxH,
                             whitePadding, backing);
        return column({logo, name(room)}, {8}, Qt::AlignHCenter);
    }
    // The box is no wider than the logo's own pixel width, nor than half of either limit. With
    // availableWidth 314, room 387 and a 400 px logo it is 157 wide, and the name is left 387 - 12
    // - 157 = 218.
    Block logo = logoBox(*c.logo,
                         std::min({double(c.logo->width()), availableWidth / 2, room / 2}), boxH,
                         whitePadding, backing);
    // The logo has to be sized first, since its padded width decides how far the name must wrap.
    Block text = name(room - 12 - logo.w);
    // Any position other than left or centre puts the logo on the right. Both pieces start at the
    // same top edge.
    Block first = c.logoPosition == LogoPosition::left ? logo : text;
    Block second = c.logoPosition == LogoPosition::left ? text : logo;
    const double w = first.w + 12 + second.w, h = std::max(first.h, second.h);
    return {w, h, [first, second](Canvas &cv, double x, double y) {
                first.draw(cv, x, y);
                second.draw(cv, x + first.w + 12, y);
            }};
}

// City, state and postcode share one line, and blank parts are dropped before joining, so there
// are no doubled spaces or empty lines. The result is empty when nothing is filled in.
QString businessAddress(const InvoiceSettings &s)
{
    QStringList cityParts;
    for (const QString &p : {s.city, s.state, s.postcode})
        if (!p.trimmed().isEmpty())
            cityParts << p;
    QStringList lines;
    for (const QString &l : {s.addressLine1, s.addressLine2, cityParts.join(QLatin1Char(' '))})
        if (!l.trimmed().isEmpty())
            lines << l;
    return lines.join(QLatin1Char('\n'));
}

// The business number appears only when both its label and its value are set. The address is a
// single part even when it spans several lines, so callers that join the parts do not put
// separators inside it.
QStringList detailParts(const InvoicePdfContent &c)
{
    QStringList parts;
    if (!c.businessNumberLabel.isEmpty() && !c.settings.businessNumber.isEmpty())
        parts << c.businessNumberLabel + QLatin1Char(' ') + c.settings.businessNumber;
    const QString address = businessAddress(c.settings);
    if (!address.isEmpty())
        parts << address;
    if (!c.settings.email.isEmpty())
        parts << c.settings.email;
    return parts;
}

// Leaves out the client's name, which callers set in a style of their own. Unlike detailParts, a
// missing label does not hide the number; a general label takes its place.
QStringList billToLines(const InvoicePdfContent &c)
{
    QStringList lines;
    if (!c.clientAddress.isEmpty())
        lines << c.clientAddress;
    if (!c.clientEmail.isEmpty())
        lines << c.clientEmail;
    if (!c.clientBusinessNumber.isEmpty()) {
        const QString label = c.businessNumberLabel.isEmpty() ? QStringLiteral("Business number")
                                                              : c.businessNumberLabel;
        lines << label + QStringLiteral(": ") + c.clientBusinessNumber;
    }
    return lines;
}

// Everything below the header scales together when a long document needs to shrink.
struct Layout
{
    // Held by reference, so the content must outlive the Layout.
    const InvoicePdfContent &c;
    InvoiceTemplate t;
    double scale = 1.0;
    // Zero until layoutPage sets them for the template, which it must do before calling any step
    // that lays out content.
    double x = 0, w = 0; // content column

    // Applies only where it is called: the sizes in billTo, the QR code and several gaps are fixed
    // and stay the same at any scale.
    double s(double size) const { return size * scale; }

    // A style set smaller by `factor` (1 keeps it).
    static Style shrunk(Style st, double factor)
    {
        st.size *= factor;
        return st;
    }

    // The type factor at which `need` (the width a block takes at that factor) fits `room`: 1
    // when it fits already, else the largest step down to 60 % that fits, else 60 % (the text
    // then wraps).
    static double fitFactor(const std::function<double(double)> &need, double room)
    {
        constexpr double kLeast = 0.6;
        double f = 1.0;
        // The small tolerance stops the loop when repeated subtraction lands a hair above 60 %. If
        // a block needs 600 at full size and shrinks in proportion, a room of 520 is tried at 570
        // and 540 and fits at 510, giving 0.85.
        while (f > kLeast + 1e-9 && need(f) > room)
            f = std::max(kLeast, f - 0.05);
        return f;
    }

    // The width a caption and its amount take on one line, 8 apart.
    static double lineNeed(Canvas &cv, const Style &st, const QString &caption,
                           const QString &amount)
    {
        return cv.width(st, caption) + 8 + cv.width(st, amount);
    }

    // The width of the widest row, or 0 when there are no rows, so that the grand total alone then
    // decides the block's width.
    double rowsNeed(Canvas &cv, const Style &st) const
    {
        double need = 0;
        for (const auto &[caption, amount] : totalRows())
            need = std::max(need, lineNeed(cv, st, caption, amount));
        return need;
    }

    Style body(double size = kBaseSize) const { return {s(size), false, c.bodyTextColour}; }

    // Empty texts take no height, so a missing name leaves no gap. The minimal template builds its
    // own version of this block in layoutPage.
    double billTo(Canvas &cv, double y) const
    {
        y += cv.text({9, false, kLabelGrey}, QStringLiteral("BILL TO"), x, y, w);
        y += cv.text({kBaseSize, true, c.bodyTextColour}, c.clientName, x, y, w);
        for (const QString &line : billToLines(c))
            y += cv.text({9, false, c.bodyTextColour}, line, x, y, w);
        return y;
    }

    double itemsTable(Canvas &cv, double y) const
    {
        // The width is split into 8.2 shares: 4 for the description and 1.4 for each number
        // column. With w = 523.28 a share is 63.8, so the description starts at 255.3 and each
        // number column at 89.3.
        const double unit = w / (4 + 1.4 * 3);
        // Padding shrinks faster than the text, so long tables keep legible type.
        const double pad = 6 * scale * scale, hpad = 4 * scale;
        const Qt::Alignment aligns[4] = {Qt::AlignLeft, Qt::AlignRight, Qt::AlignRight,
                                         Qt::AlignRight};
        const bool minimal = t == InvoiceTemplate::minimal;
        QString header[4] = {QStringLiteral("Description"), QStringLiteral("Qty"),
                             QStringLiteral("Unit price"), QStringLiteral("Amount")};
        if (minimal)
            for (QString &h : header)
                h = h.toUpper();
        const Style baseHeader = minimal ? Style{s(8), true, kLightLabelGrey}
                                         : Style{s(kBaseSize), true, c.bodyTextColour};
        // The cell texts are formatted once, so the widths measured below belong to exactly the
        // strings that are drawn.
        std::vector<std::array<QString, 4>> lines;
        for (const InvoiceLineItem &item : c.lineItems)
            lines.push_back({item.description, quantityText(item.quantity, item.unit),
                             moneyText(c.currencySymbol, item.unitPrice),
                             moneyText(c.currencySymbol, item.quantity * item.unitPrice)});

        // The number columns keep their figures on one line: they take room from the
        // description first (down to 40 % of its share), then the table's type gets smaller;
        // only past that do they wrap.
        const double numberShare = 1.4 * unit, leastDescription = 1.6 * unit;
        // Fills out[1] to out[3] and returns their sum; out[0] is left alone. A column gets its
        // normal share or its widest text plus side padding, whichever is more. The padding does
        // not shrink with f, only the type does.
        auto numberWidths = [&](double f, double (&out)[4]) {
            double sum = 0;
            for (int i = 1; i < 4; ++i) {
                double text = cv.width(shrunk(baseHeader, f), header[i]);
                for (const auto &cells : lines)
                    text = std::max(text, cv.width(shrunk(body(), f), cells[i]));
                out[i] = std::max(numberShare, text + 2 * hpad);
                sum += out[i];
            }
            return sum;
        };
        double widths[4] = {};
        const double factor = fitFactor([&](double f) { return numberWidths(f, widths); },
                                        w - leastDescription);
        // Measured again because fitFactor does not try its lowest step: when it ends at 60 %,
        // widths still holds the values for the step before.
        double numbers = numberWidths(factor, widths);
        // Still too wide at the smallest type, so the columns are cut in proportion and their text
        // wraps. With 421 available and 500 needed, each is multiplied by 0.842.
        if (numbers > w - leastDescription) {
            for (int i = 1; i < 4; ++i)
                widths[i] *= (w - leastDescription) / numbers;
            numbers = w - leastDescription;
        }
        // The description takes what is left: its full four shares when no number column had to
        // grow, and never less than 1.6 shares.
        widths[0] = w - numbers;
        const Style headerStyle = shrunk(baseHeader, factor);
        const Style cellStyle = shrunk(body(), factor);
        // Draws at the current y, which is captured by reference, and returns the row height
        // without moving y. The caller must add the height before the next row or the rows would
        // overlap.
        auto row = [&](const QString (&cells)[4], const Style &st, const QColor &fillColour) {
            double h = 0;
            // The tallest cell sets the height for the whole row. It has to be known before
            // drawing, because the fill goes under the text.
            for (int i = 0; i < 4; ++i)
                h = std::max(h, cv.height(st, cells[i], widths[i] - 2 * hpad));
            h += 2 * pad;
            if (fillColour.isValid())
                cv.fill(QRectF(x, y, w, h), fillColour);
            double cx = x;
            for (int i = 0; i < 4; ++i) {
                cv.text(st, cells[i], cx + hpad, y + pad, widths[i] - 2 * hpad, aligns[i]);
                cx += widths[i];
            }
            return h;
        };
        // For the other templates the colour stays invalid, which row takes as no fill.
        const QColor headerFill = (t == InvoiceTemplate::modern || t == InvoiceTemplate::bold)
                                      ? lightTint(c.accentColour)
                                      : QColor();
        const double hh = row(header, headerStyle, headerFill);
        // Drawn before y moves on, so the line covers the last point of the header row and adds no
        // height.
        if (t == InvoiceTemplate::classic)
            cv.fill(QRectF(x, y + hh - 1, w, 1), c.tableLineColour);
        y += hh;
        int index = 0;
        for (const auto &line : lines) {
            // Copied into a plain array because row takes a reference to one, and std::array does
            // not convert to that.
            const QString cells[4] = {line[0], line[1], line[2], line[3]};
            // The index starts at 0, so the second, fourth and later even rows are shaded.
            const bool zebra = t == InvoiceTemplate::bold && index % 2 == 1;
            y += row(cells, cellStyle, zebra ? kZebra : QColor());
            ++index;
        }
        return y;
    }

    // The rows above the grand total, which totalsBlock adds itself. With tax on, a subtotal of
    // 200, a discount of 20 and tax of 18 give 200, -20, 180 and 18. With tax off only a discount
    // can appear, and without one the list is empty.
    std::vector<std::pair<QString, QString>> totalRows() const
    {
        const DocumentTotals &tt = c.totals;
        std::vector<std::pair<QString, QString>> rows;
        if (c.taxEnabled)
            rows.emplace_back(QStringLiteral("Subtotal"), moneyText(c.currencySymbol, tt.subtotal));
        if (tt.discount > 0)
            rows.emplace_back(QStringLiteral("Discount"),
                              QLatin1Char('-') + moneyText(c.currencySymbol, tt.discount));
        if (tt.discount > 0 && c.taxEnabled)
            rows.emplace_back(QStringLiteral("Subtotal after discount"),
                              moneyText(c.currencySymbol, tt.subtotal - tt.discount));
        if (c.taxEnabled)
            rows.emplace_back(c.taxLabel, moneyText(c.currencySymbol, tt.tax));
        return rows;
    }

    // Caption at the left, amount at the right, 3 pt above and below.
    double totalLine(Canvas &cv, double tx, double y, double tw, const Style &st,
                     const QString &caption, const QString &amount) const
    {
        // When even the smallest type cannot hold both, the amount wraps rather than the
        // caption going one letter per line.
        const double captionW = std::min(cv.width(st, caption), tw / 2);
        // The caption can claim at most half the line here, and then gets whatever the amount
        // leaves. In a line of 220, a caption of 150 and an amount of 140 give the amount min(140,
        // 220 - 110 - 8) = 102, so it wraps, and the caption 110.
        const double aw = std::min(cv.width(st, amount), tw - captionW - 8);
        const double h = std::max(cv.height(st, caption, tw - aw - 8), cv.height(st, amount, aw));
        cv.text(st, caption, tx, y + s(3), tw - aw - 8);
        cv.text(st, amount, tx + tw - aw, y + s(3), aw, Qt::AlignRight);
        return h + s(6);
    }

    double totalsBlock(Canvas &cv, double y) const
    {
        const QString totalMoney = moneyText(c.currencySymbol, c.totals.total);
        const QString totalCaption = QStringLiteral("Total");
        // Large amounts widen the block to the left (the page's room beside the totals) before
        // its type gets smaller; the caption and the amount stay on one line.
        const Style baseRow{s(11), false, c.bodyTextColour};
        const Style baseEm{s(13), true, c.bodyTextColour};
        switch (t) {
        case InvoiceTemplate::classic: {
            // The width the whole block takes at type factor f: the widest of the rows and the
            // total line. The other templates define their own version to match how they draw the
            // total.
            auto need = [&](double f) {
                return std::max(rowsNeed(cv, shrunk(baseRow, f)),
                                lineNeed(cv, shrunk(baseEm, f), totalCaption, totalMoney));
            };
            const double f = fitFactor(need, w);
            // At least 220 wide, at most the content width, with the right edge fixed. A need of
            // 260 within 523 moves the left edge to x + 263.
            const double tw = std::min(w, std::max(220.0, need(f))), tx = x + w - tw;
            for (const auto &[caption, amount] : totalRows())
                y += totalLine(cv, tx, y, tw, shrunk(baseRow, f), caption, amount);
            y += cv.rule(tx, y, tw, 1, c.tableLineColour);
            return y + totalLine(cv, tx, y, tw, shrunk(baseEm, f), totalCaption, totalMoney);
        }
        case InvoiceTemplate::modern: {
            // The extra 16 covers the 8 pt inset on each side of the tinted total; without it the
            // total could wrap inside its band.
            auto need = [&](double f) {
                return std::max(rowsNeed(cv, shrunk(baseRow, f)),
                                lineNeed(cv, shrunk(baseEm, f), totalCaption, totalMoney) + 16);
            };
            const double f = fitFactor(need, w);
            const double tw = std::min(w, std::max(220.0, need(f))), tx = x + w - tw;
            for (const auto &[caption, amount] : totalRows())
                y += totalLine(cv, tx, y, tw, shrunk(baseRow, f), caption, amount);
            y += 4;
            const Style em = shrunk(baseEm, f);
            const double rowH = std::max(cv.height(em, QStringLiteral("Total"), tw),
                                         cv.height(em, totalMoney, tw)) + 6;
            // The band is painted first, as it would otherwise cover the total.
            cv.fill(QRectF(tx, y, tw, rowH + 12), lightTint(c.accentColour));
            totalLine(cv, tx + 8, y + 6, tw - 16, em, QStringLiteral("Total"), totalMoney);
            return y + rowH + 12;
        }
        case InvoiceTemplate::minimal: {
            const Style baseGrey{s(11), false, kLabelGrey};
            const Style baseBig{s(22), true, c.accentColour};
            // The caption sits on its own line above the amount, so only the amount's width counts
            // for the total.
            auto need = [&](double f) {
                return std::max(rowsNeed(cv, shrunk(baseGrey, f)),
                                cv.width(shrunk(baseBig, f), totalMoney));
            };
            const double f = fitFactor(need, w);
            const double tw = std::min(w, std::max(240.0, need(f))), tx = x + w - tw;
            const Style grey = shrunk(baseGrey, f);
            const auto rows = totalRows();
            for (const auto &[caption, amount] : rows)
                y += totalLine(cv, tx, y, tw, grey, caption, amount);
            // True exactly when totalRows has something to show, so the gap appears only below
            // real rows.
            if (c.taxEnabled || c.totals.discount > 0)
                y += 6;
            y += cv.text({s(9), false, kLightLabelGrey}, totalCaption, tx, y, tw, Qt::AlignRight);
            return y + cv.text(shrunk(baseBig, f), totalMoney, tx, y, tw, Qt::AlignRight);
        }
        case InvoiceTemplate::bold: {
            // Caption and amount form one string here, measured and right-aligned as a unit.
            const QString last = QStringLiteral("TOTAL  ") + totalMoney;
            auto need = [&](double f) {
                const Style white = shrunk({s(11), false, kWhite}, f);
                double inner = cv.width(shrunk({s(16), true, kWhite}, f), last);
                for (const auto &[caption, amount] : totalRows())
                    inner =
                        std::max(inner, cv.width(white, caption) + 16 + cv.width(white, amount));
                return inner;
            };
            // The box has 16 of padding on each side, hence 32 less room for its text.
            const double f = fitFactor(need, w - 32);
            const Style white = shrunk({s(11), false, kWhite}, f);
            const Style big = shrunk({s(16), true, kWhite}, f);
            const double inner = std::min(need(f), w - 32);
            double h = 0;
            // The height is added up before anything is drawn, because the coloured box must be
            // painted under the white text.
            for (const auto &[caption, amount] : totalRows())
                h += std::max(cv.height(white, caption, inner), cv.height(white, amount, inner)) + 6;
            h += cv.height(big, last, inner);
            // Places the right edge of the box, padding included, on the right edge of the content
            // column. There is no minimum width here; the box follows its text.
            const double bx = x + w - inner - 32;
            cv.fill(QRectF(bx, y, inner + 32, h + 24), c.accentColour);
            double yy = y + 12;
            for (const auto &[caption, amount] : totalRows())
                yy += totalLine(cv, bx + 16, yy, inner, white, caption, amount);
            cv.text(big, last, bx + 16, yy, inner, Qt::AlignRight);
            return y + h + 24;
        }
        }
        // Reached only for a value outside the four templates; nothing is drawn and y is
        // unchanged.
        return y;
    }

    double notesAndPayment(Canvas &cv, double y) const
    {
        // Trimming serves only this test, so text made of blanks counts as missing while real text
        // is drawn with its own spacing.
        const bool hasNotes = !c.notes.trimmed().isEmpty();
        const bool hasInstructions = !c.paymentInstructions.trimmed().isEmpty();
        const bool hasLink = c.paymentLink.has_value();
        // With nothing to show, y comes back unchanged, so neither the rule nor its gaps lengthen
        // the page.
        if (!hasNotes && !hasInstructions && !hasLink)
            return y;
        y += 24;
        y += cv.rule(x, y, w, 1, c.tableLineColour);
        y += 8;
        if (hasNotes)
            y += cv.text(body(), c.notes, x, y, w);
        // The 8 pt gaps go only between sections that are both present, so the first one always
        // starts right below the rule.
        if (hasNotes && hasInstructions)
            y += 8;
        if (hasInstructions) {
            y += cv.text({s(9), false, kLabelGrey}, QStringLiteral("PAYMENT DETAILS"), x, y, w);
            y += 2;
            y += cv.text(body(), c.paymentInstructions, x, y, w);
        }
        if (hasLink && (hasNotes || hasInstructions))
            y += 8;
        if (hasLink)
            y += payOnline(cv, y);
        return y;
    }

    // Returns a height, not a new y. The payment link must be set, because drawLink and drawQr
    // dereference it without a check.
    double payOnline(Canvas &cv, double y) const
    {
        constexpr double qr = 48;
        const double leftW = w - qr - 12;
        const Style label{s(9), false, kLabelGrey};
        const Style link{s(kBaseSize), false, c.accentColour, true};
        // The text is measured up front so that it and the QR code can be centred on each other.
        // With a text height of 28 the row is 48 high and the text starts 10 down.
        const double textH = cv.height(label, QStringLiteral("PAY ONLINE"), leftW) + 2 +
                             cv.height(link, QStringLiteral("Pay now via PayPal"), leftW);
        const double h = std::max(qr, textH);
        const double ty = y + (h - textH) / 2;
        const double labelH = cv.text(label, QStringLiteral("PAY ONLINE"), x, ty, leftW);
        // Both helpers need a painter. Skipping them while measuring does not change the result,
        // since the row height is already fixed.
        if (cv.drawing())
            drawLink(cv, link, x, ty + labelH + 2);
        if (cv.drawing())
            drawQr(cv, x + w - qr, y + (h - qr) / 2, qr);
        return h;
    }

    // The link text goes through the text layout so the PDF carries a real link annotation.
    void drawLink(Canvas &cv, const Style &st, double lx, double ly) const
    {
        QTextDocument doc;
        // A text document has a margin by default, which would push the link away from the
        // position worked out in payOnline.
        doc.setDocumentMargin(0);
        doc.setDefaultFont(cv.font(st));
        QTextCursor cursor(&doc);
        QTextCharFormat format;
        format.setFont(cv.font(st));
        format.setAnchor(true);
        // The link is attached to the text itself, so the clickable area follows the words
        // wherever they are placed.
        format.setAnchorHref(*c.paymentLink);
        format.setFontUnderline(true);
        format.setForeground(st.colour);
        cursor.insertText(QStringLiteral("Pay now via PayPal"), format);
        QPainter *p = cv.painter();
        // The document draws itself at the origin, so the painter is moved instead. Without save
        // and restore the shift would carry over to everything drawn later.
        p->save();
        p->translate(lx, ly);
        QAbstractTextDocumentLayout::PaintContext context;
        context.palette.setColor(QPalette::Text, st.colour);
        doc.documentLayout()->draw(p, context);
        p->restore();
    }

    void drawQr(Canvas &cv, double qx, double qy, double size) const
    {
        const std::optional<qrcode::QrMatrix> code = qrcode::encodeBytes(c.paymentLink->toUtf8());
        // If the link cannot be encoded the code is left out, while the text link and the reserved
        // space remain.
        if (!code)
            return;
        // Two blank modules are kept on each side, and they count towards the fixed size. A code
        // 29 modules wide spans 33, so each module is 48 / 33, or about 1.45 pt.
        constexpr int quiet = 2;
        const int modules = code->width + 2 * quiet;
        const double m = size / modules;
        for (int r = 0; r < code->width; ++r)
            for (int col = 0; col < code->width; ++col)
                if (code->isDark(r, col))
                    cv.fill(QRectF(qx + (col + quiet) * m, qy + (r + quiet) * m, m, m),
                            c.bodyTextColour);
    }
};

// The order is left, top, right, bottom. Bold has no left margin because its coloured bar starts
// at the page edge, and modern has none at all, so layoutPage insets its content by hand.
QMarginsF marginsOf(InvoiceTemplate t)
{
    switch (t) {
    case InvoiceTemplate::modern:
        return {0, 0, 0, 0};
    case InvoiceTemplate::bold:
        return {0, 36, 36, 36};
    default:
        return {36, 36, 36, 36};
    }
}

} // namespace

// Room kept free below the content: the bottom margin, or for modern (whose band runs to the
// page edges, so it has no margins) the 36 pt bottom padding of the rest of the page.
double bottomSpace(InvoiceTemplate t)
{
    return t == InvoiceTemplate::modern ? kModernBottomPadding : marginsOf(t).bottom();
}

// The whole page's content; gives the bottom of what it laid out.
double layoutPage(Canvas &cv, const InvoicePdfContent &c, InvoiceTemplate t, double scale)
{
    const QMarginsF m = marginsOf(t);
    const double contentW = kPageWidth - m.left() - m.right();
    Layout L{c, t, scale};
    double y = m.top();
    const QString dateText = formatDateDmy(c.date);
    const Style base{kBaseSize, false, c.bodyTextColour};

    switch (t) {
    case InvoiceTemplate::classic: {
        // Set before the first call on L, whose steps place everything by these two values.
        L.x = m.left();
        L.w = contentW;
        // Built before the name, because its final width decides how much room the name block has.
        // The title wraps at 40 % of the content width.
        Block right = column({textBlock(cv, {16, true, c.headingColour}, c.title, contentW * 0.4),
                              textBlock(cv, base, c.number), textBlock(cv, base, dateText)},
                             {}, Qt::AlignRight);
        // Called back by placeLogo with the width left after the logo, so the name and details
        // wrap to the real space. They stop at 55 % even when there is more.
        auto nameColumn = [&](double room) {
            const double nameW = std::min(contentW * 0.55, room);
            std::vector<Block> nameParts{
                textBlock(cv, {18, true, c.headingColour}, c.settings.businessName, nameW)};
            for (const QString &part : detailParts(c))
                nameParts.push_back(textBlock(cv, base, part, nameW));
            return column(nameParts, {}, Qt::AlignLeft);
        };
        Block left = placeLogo(c, nameColumn, 44, contentW * 0.6, contentW - right.w - kHeaderGap);
        left.draw(cv, L.x, y);
        right.draw(cv, L.x + contentW - right.w, y);
        // The taller side decides where the body begins, so neither can run into the rule.
        y += std::max(left.h, right.h);
        y += 8;
        y += cv.rule(L.x, y, contentW, 1.5, c.tableLineColour);
        y += 12;
        y = L.billTo(cv, y) + 16;
        y = L.itemsTable(cv, y) + 16;
        y = L.totalsBlock(cv, y);
        return L.notesAndPayment(cv, y);
    }
    case InvoiceTemplate::modern: {
        const Style white{16, true, kWhite};
        const double bandW = kPageWidth - 72;
        Block right = column({textBlock(cv, white, c.title, bandW * 0.4),
                              textBlock(cv, {kBaseSize, false, kWhite}, c.number),
                              textBlock(cv, {kBaseSize, false, kWhite}, dateText)},
                             {}, Qt::AlignRight);
        auto nameText = [&](double room) {
            return textBlock(cv, {20, true, kWhite}, c.settings.businessName, std::min(300.0, room));
        };
        // The padding of 4 also switches on the white backing, which sets the logo off from the
        // coloured band.
        Block name = placeLogo(c, nameText, 36, 300, bandW - right.w - kHeaderGap, 4);
        // 28 above and 24 below the taller piece. If that piece is 44 high the band is 96, and
        // taking off the same 52 below gives back 44 as the height to centre in.
        const double bandH = 28 + std::max(name.h, right.h) + 24;
        // Has to come before the name and title, which it would otherwise hide.
        cv.fill(QRectF(0, 0, kPageWidth, bandH), c.accentColour);
        const double inner = bandH - 52;
        name.draw(cv, 36, 28 + (inner - name.h) / 2);
        right.draw(cv, kPageWidth - 36 - right.w, 28 + (inner - right.h) / 2);
        y = bandH + 24;
        // Modern has no margins, so the 36 pt inset is written out here and in the header
        // positions above.
        L.x = 36;
        L.w = kPageWidth - 72;
        const QStringList parts = detailParts(c);
        if (!parts.isEmpty()) {
            // Joined by their separator; the address keeps its own line breaks.
            y += cv.text({9, false, kLabelGrey}, parts.join(QStringLiteral("  \u00b7  ")), L.x, y,
                         L.w);
            y += 16;
        }
        y = L.billTo(cv, y) + 16;
        y = L.itemsTable(cv, y) + 16;
        y = L.totalsBlock(cv, y);
        return L.notesAndPayment(cv, y);
    }
    case InvoiceTemplate::minimal: {
        L.x = m.left();
        L.w = contentW;
        auto nameText = [&](double room) {
            return textBlock(cv, {22, false, c.headingColour}, c.settings.businessName, room);
        };
        // No title stands beside the name in this template, so it may use the full content width.
        Block name = placeLogo(c, nameText, 40, contentW, contentW);
        name.draw(cv, L.x, y);
        y += name.h + 4;
        y += cv.text({9, false, kLabelGrey}, detailParts(c).join(QStringLiteral("   ")), L.x, y,
                     contentW);
        y += 32;
        std::vector<Block> billTo{textBlock(cv, {8, true, kLightLabelGrey}, QStringLiteral("Billed to").toUpper()),
                                  textBlock(cv, base, c.clientName, contentW * 0.55)};
        for (const QString &line : billToLines(c))
            billTo.push_back(textBlock(cv, {9, false, kMinimalBillToGrey}, line, contentW * 0.55));
        Block left = column(billTo, {}, Qt::AlignLeft);
        Block right = column({textBlock(cv, {8, true, kLightLabelGrey}, c.title.toUpper()),
                              textBlock(cv, base, c.number), textBlock(cv, base, dateText)},
                             {}, Qt::AlignRight);
        // The shorter of the two columns is centred against the taller one.
        const double rowH = std::max(left.h, right.h);
        left.draw(cv, L.x, y + (rowH - left.h) / 2);
        right.draw(cv, L.x + contentW - right.w, y + (rowH - right.h) / 2);
        y += rowH + 28;
        y = L.itemsTable(cv, y) + 8;
        y += cv.rule(L.x, y, contentW, 0.5, c.tableLineColour);
        y += 16;
        y = L.totalsBlock(cv, y);
        return L.notesAndPayment(cv, y);
    }
    case InvoiceTemplate::bold: {
        cv.fill(QRectF(0, m.top(), 14, kPageHeight - m.top() - m.bottom()), c.accentColour);
        // The content starts 24 to the right of the 14 pt bar, and its width is then measured from
        // there to the right margin.
        L.x = 14 + 24;
        L.w = kPageWidth - L.x - m.right();
        // Comes before the name for the same reason as in the other headers: its width limits the
        // name's room.
        Block title = textBlock(cv, {30, true, c.accentColour}, c.title, L.w * 0.45);
        auto nameText = [&](double room) {
            return textBlock(cv, {16, true, c.headingColour}, c.settings.businessName,
                             std::min(L.w * 0.5, room));
        };
        Block name = placeLogo(c, nameText, 40, L.w * 0.55, L.w - title.w - kHeaderGap);
        name.draw(cv, L.x, y);
        title.draw(cv, L.x + L.w - title.w, y);
        y += std::max(name.h, title.h) + 4;
        const QStringList flat = detailParts(c);
        const Style grey{9, false, kLabelGrey};
        // An empty text would take no height, so a blank line is reserved instead. The number and
        // date then sit where a single line of details would have put them.
        y += flat.isEmpty() ? cv.lineHeight(grey)
                            : cv.text(grey, flat.join(QStringLiteral("  \u00b7  ")), L.x, y, L.w);
        y += 4;
        y += cv.text(base, c.number + QStringLiteral("   \u00b7   ") + dateText, L.x, y, L.w);
        y += 20;
        y = L.billTo(cv, y) + 16;
        y = L.itemsTable(cv, y) + 16;
        y = L.totalsBlock(cv, y);
        return L.notesAndPayment(cv, y);
    }
    }
    // Only for a value outside the four templates: just the top margin is reported as used.
    return y;
}

void drawPaidStamp(QPainter &p, InvoiceTemplate t)
{
    const QMarginsF m = marginsOf(t);
    // The stamp is centred between the template's margins, so its place differs slightly from one
    // template to another.
    const QRectF area(m.left(), m.top(), kPageWidth - m.left() - m.right(),
                      kPageHeight - m.top() - m.bottom());
    QFont font;
    font.setPointSizeF(90);
    font.setBold(true);
    font.setLetterSpacing(QFont::AbsoluteSpacing, 6);
    // Measured for the device being painted on, so that the frame fits the word as drawn there.
    const QFontMetricsF fm(font, p.device());
    const QString word = QStringLiteral("PAID");
    const double textW = fm.horizontalAdvance(word), textH = fm.height();
    const double frame = 6, padX = 12, padY = 4;
    // Padding and frame add 2 * (12 + 6) = 36 to the width and 2 * (4 + 6) = 20 to the height.
    const double boxW = textW + 2 * (padX + frame), boxH = textH + 2 * (padY + frame);
    p.save();
    p.setOpacity(0.45);
    // Moving the origin to the centre first makes the rotation turn the stamp about its own
    // middle; everything below is placed around 0, 0.
    p.translate(area.center());
    // Half a radian is about 28.6 degrees.
    p.rotate(-0.5 * 180.0 / M_PI); // counter-clockwise: the word rises to the right
    QPen pen(kStampRed, frame);
    pen.setJoinStyle(Qt::MiterJoin);
    p.setPen(pen);
    p.setBrush(Qt::NoBrush);
    // A pen paints half its width on either side of the line, so the rectangle is inset by half
    // the frame to keep the outer edge at boxW x boxH.
    p.drawRect(QRectF(-boxW / 2 + frame / 2, -boxH / 2 + frame / 2, boxW - frame, boxH - frame));
    p.setFont(font);
    p.setPen(kStampRed);
    // The 10 extra points leave slack so that rounding cannot cut off the last letter. As the text
    // is left-aligned, they do not shift the word.
    p.drawText(QRectF(-textW / 2, -textH / 2, textW + 10, textH), Qt::AlignLeft | Qt::AlignTop,
               word);
    // Brings back the opacity, rotation, pen and font the caller had.
    p.restore();
}

} // namespace invoicing::pagedraw
