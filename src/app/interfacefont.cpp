#include "interfacefont.h"

#include <QFont>
#include <QString>

void substituteInterfaceFont()
{
    // Cantarell (Debian's fonts-cantarell, installed with the other
    // dependencies) comes closest to Segoe UI's widths among the free fonts:
    // its average advance of English text is 0.443 em regular and 0.457 em
    // bold, against Segoe UI's 0.443 em regular and 0.458 em semibold (what
    // DemiBold picks); DejaVu Sans measures 0.508 and 0.574. A substitute is
    // only tried when the family itself is missing, so a system with Segoe UI
    // keeps it.
    QFont::insertSubstitution(QStringLiteral("Segoe UI"), QStringLiteral("Cantarell"));
}
