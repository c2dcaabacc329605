// Values that belong to whoever distributes the programs: addresses and
// contact texts. Kept together so a distributor changes them in one place.
#pragma once

#include <QString>

namespace site {

// The betting operator's offer page, shown in the main window's caption.
inline QString OperatorOfferAddress() { return QStringLiteral("www.example.invalid/varmola"); }
// The maker's home page, shown and opened by the main window's link.
inline QString MakerHomePage() { return QStringLiteral("http://www.example.invalid"); }
// The distributor's contact text in the main window's about frame.
inline QString DistributorContact() {
    return QStringLiteral("Forgalmazó: Példa Kft.\nE-mail: info@example.invalid");
}
// The maker title: it titles the message boxes and ends the window captions.
inline QString MakerTitle() { return QStringLiteral("Morvik-Soft/2018"); }
// The telephone number printed in the header of every coupon.
inline QString CouponContactNumber() { return QStringLiteral("+36 1 000 0000"); }
// The header text of every page of the A4 key listing.
inline QString ListingHeader() { return QStringLiteral("Varmola kulcslista - ") + MakerTitle(); }
// The header line at the top of every printed coupon.
inline QString CouponHeader() { return MakerTitle() + QStringLiteral(" Tel:") + CouponContactNumber(); }

}  // namespace site
