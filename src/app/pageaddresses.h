#pragma once

#include <QString>

// The addresses of the program's pages. The support site comes from an online service the
// program does not include, so it is empty unless a parent sets it; the pronunciation charts
// and the map have public defaults. They live in the program folder's user/pages.dat, one
// address a line in the order of the fields; a missing file or line keeps the default.
struct PageAddresses
{
    QString supportSite;
    QString maleChart;
    QString femaleChart;
    QString map;

    static PageAddresses defaults();
    static QString filePath(const QString &programFolder);
    static PageAddresses load(const QString &programFolder);

    // Only web addresses are taken from the file: anything else would let a text file start
    // other handlers of the desktop. Returns the address, or empty when it is not one.
    static QString webAddressOrEmpty(const QString &text);
};
