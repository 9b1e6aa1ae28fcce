#!/usr/bin/env python3
"""Writes resources/ui/RadioMainViewController_iPad.ui: the tablet main screen's interface
file, the receiver face designed at 1024 x 740 points; the screen scales it to its window. The outlets are the phone screen's, without the leading inset of
the dial area, plus the icon image views and the monitor image of the tablet."""
import os
import sys

from mainscreenform import AMBER, AMBER_DIM, INK, button, img, label, prop, w, write_form

out = sys.argv[1] if len(sys.argv) > 1 else os.path.join(
    os.path.dirname(os.path.abspath(__file__)), "..", "resources", "ui",
    "RadioMainViewController_iPad.ui")

W, H = 1024, 740


def dot(name, geo):
    return w("QWidget", name, geo, prop("visible", "bool", "false")
             + prop("styleSheet", "string", "background: #d0281c; border-radius: 5px;"))


# The monitor: 744 x 300, its background chosen at load by the screen's width.
MW, MH = 744, 300
monitor = (
    img("monitorImageView", (0, 0, MW, MH), "", fit=False)
    + label("monitor_RadioCountryLabel", (28, 22, 688, 26), "", AMBER_DIM)
    + w("vellaro::MarqueeLabel", "monitor_RadioNameLabel", (40, 50, 664, 38),
        prop("text", "string", "..."))
    + button("moreStationButton", (560, 92, 150, 26))
    + img("infoDABImage", (40, 128, 52, 52), "infoDABImage", hidden=True)
    # Centred left of the middle by half the unit and its gap (the screen puts the unit after
    # the digits); 440 points hold "227.360" at 80 points clear of the DAB+ mark.
    + w("vellaro::ZKMorphingLabel", "monitor_FrequencyValueLabel", (125, 96, 440, 120))
    + label("monitor_TypeRadioValueString", (575, 160, 90, 40), "MHz", AMBER,
            "Qt::AlignLeft|Qt::AlignVCenter")
    + w("vellaro::ActivityIndicator", "indicatorLoading", (44, 222, 22, 22))
    + label("monitor_StatusRadioLabel", (76, 216, 592, 34), "", AMBER)
    + img("monitor_SleepImage", (40, 262, 20, 20), "monitorIcon_Sleep")
    + label("monitor_SleepLabel", (66, 260, 200, 24), "SLEEP", AMBER_DIM,
            "Qt::AlignLeft|Qt::AlignVCenter")
    + img("monitor_AlarmImage", (420, 262, 20, 20), "monitorIcon_Alarm")
    + label("monitor_AlarmLabel", (446, 260, 260, 24), "ALARM", AMBER_DIM,
            "Qt::AlignLeft|Qt::AlignVCenter")
    + w("QWidget", "volumeSleepView", (40, 288, 664, 6), prop("visible", "bool", "false"),
        w("QProgressBar", "progressVolumeSleep", (0, 0, 664, 6),
          prop("value", "number", 100) + prop("textVisible", "bool", "false")
          + prop("styleSheet", "string",
                 "QProgressBar { background: #3a2e18; border: none; border-radius: 3px; } "
                 "QProgressBar::chunk { background: #ffb347; border-radius: 3px; }")))
)

# The dial strip is the screen width less 160 points wide: with side insets of
# (width - 160) / 2 the first and the last tick can come under the needle in its middle.
STRIP = W - 160
dial_strip = (
    w("vellaro::CollectionView", "collectionview", (0, 0, STRIP, 88))
    + img("dialShadeImage", (0, 0, STRIP, 88), "dialWindowShade", fit=False)
    + w("QWidget", "lineTunerView", (STRIP // 2 - 1, 0, 2, 88),
        prop("styleSheet", "string", "background: #d0281c;"))
)
tune_view = (
    img("dialWindowImage", (0, 0, STRIP + 40, 108), "dialWindowBackground", fit=False)
    + w("QWidget", "dialStripView", (20, 10, STRIP, 88), "", dial_strip)
)

body = ""
body += img("faceBackgroundImage", (0, 0, W, H), "radioBodyBackground_iPad", fit=False)
body += label("brandLabel", (0, 10, W, 30), "V E L L A R O", "color: #e9d8b4;")
body += button("favoriteListButton", (W - 60, 6, 44, 44), image="buttonActionImage_FavoriteList", inset=8)
body += w("QWidget", "monitorView", ((W - MW) // 2, 44, MW, MH), "", monitor)
seg_x = (W - 330) // 2
body += img("bgTypeSegmentImage", (seg_x, 356, 330, 44), "bg_typeSelected_FM")
body += button("fmTypeSegmentButton", (seg_x, 356, 112, 44), title="FM")
body += button("amTypeSegmentButton", (seg_x + 112, 356, 106, 44), title="AM")
body += button("dabTypeSegmentButton", (seg_x + 218, 356, 112, 44), title="DAB+")
body += w("QWidget", "tuneView", ((W - STRIP - 40) // 2, 412, STRIP + 40, 108), "", tune_view)

# Bottom row: back, the needle knob, next on the left; sleep, alarm, play, favourite on the right.
row_y = 575
body += button("backRadioButton", (40, row_y + 12, 70, 70), image="buttonActionImage_Back",
               inset=20, background="bgButton_PlayPause")
# The band's scale lettering: a ring of values around the knob, half as large again as the knob.
body += img("bgImage_RadioTypeCircleText", (133, row_y - 31, 165, 165), "bg_FM_Text_FM_MHz_2")
body += img("knobScaleImage", (160, row_y - 6, 110, 110), "tunerKnobScale")
body += img("lineTunerImage", (160, row_y - 6, 110, 110), "lineTunerImage")
body += button("nextRadioButton", (320, row_y + 12, 70, 70), image="buttonActionImage_Next",
               inset=20, background="bgButton_PlayPause")

def control(prefix, x, background, icon, caption, point=True, size=70, icon_inset=20):
    parts = img(f"{prefix}Button_Image", (x, row_y + 12, size, size), background)
    parts += img(f"{prefix}IconImageView",
                 (x + icon_inset, row_y + 12 + icon_inset, size - 2 * icon_inset,
                  size - 2 * icon_inset), icon)
    parts += button(f"{prefix}Button", (x, row_y + 12, size, size))
    if point:
        parts += dot(f"{prefix}PointView", (x + size - 12, row_y + 14, 10, 10))
    parts += label(f"{prefix}UnderButton_Label", (x - 15, row_y + 88, size + 30, 20), caption, INK)
    return parts

body += control("sleep", 460, "bgButton_Sleep_Off", "buttonActionImage_Sleep_Off", "SLEEP")
body += control("alarm", 560, "bgButton_Alarm_Off", "buttonActionImage_Alarm_Off", "ALARM")
body += img("bgImagePlayPauseButtonImage", (660, row_y + 2, 90, 90), "bgButton_PlayPause")
body += img("playPauseIconImageView", (686, row_y + 28, 38, 38), "buttonActionImage_PlayPause")
body += button("playPauseButton", (660, row_y + 2, 90, 90))
favourite = control("favorite", 790, "bgButton_PlayPause", "buttonActionImage_Favorite",
                    "FAVORITE", point=False)
body += favourite

# Confirmation panels over the monitor and the country-change overlay.
panel = "background: rgba(12, 9, 5, 220); border-radius: 20px;"
body += w("QWidget", "sleepStopBGView", ((W - MW) // 2, 44, MW, MH),
          prop("visible", "bool", "false") + prop("styleSheet", "string", panel))
body += w("QWidget", "alarmStopBGView", ((W - MW) // 2, 44, MW, MH),
          prop("visible", "bool", "false") + prop("styleSheet", "string", panel))
body += w("QWidget", "connectingToCountryView", (0, 0, W, H),
          prop("visible", "bool", "false")
          + prop("styleSheet", "string", "background: rgba(20, 12, 6, 235);"),
          img("connectingToCountryImage", ((W - 180) // 2, 220, 180, 180), "")
          + label("connectingToCountry_CountryNameLabel", (0, 420, W, 44), "", "color: #f1e7cf;"))

write_form(out, "RadioMainViewController_iPad", W, H, body)
