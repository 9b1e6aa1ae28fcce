"""Pieces of the main screens' Qt Designer files, shared by the phone and tablet generators."""

AMBER = "color: #ffb347;"
AMBER_DIM = "color: #c98f3e;"
INK = "color: #272725;"


def rect(x, y, w, h):
    return (f'<property name="geometry"><rect><x>{x}</x><y>{y}</y><width>{w}</width>'
            f'<height>{h}</height></rect></property>')


def prop(name, kind, value):
    return f'<property name="{name}"><{kind}>{value}</{kind}></property>'


def w(cls, name, geo, props="", children=""):
    return f'<widget class="{cls}" name="{name}">{rect(*geo)}{props}{children}</widget>\n'


def img(name, geo, image, fit=True, hidden=False):
    p = prop("imageName", "string", image) if image else ""
    if not fit:
        p += prop("aspectFit", "bool", "false")
    if hidden:
        p += prop("visible", "bool", "false")
    return w("vellaro::ImageView", name, geo, p)


def label(name, geo, text, style, align="Qt::AlignCenter", cls="QLabel", hidden=False):
    p = prop("text", "string", text) + prop("styleSheet", "string", style)
    if cls == "QLabel":
        p += prop("alignment", "set", align)
    if hidden:
        p += prop("visible", "bool", "false")
    return w(cls, name, geo, p)


def button(name, geo, image="", title="", inset=0, background=""):
    p = ""
    if background:
        p += prop("backgroundImageName", "string", background)
    if image:
        p += prop("imageName", "string", image)
    if title:
        p += prop("text", "string", title)
    if inset:
        p += prop("imageInset", "double", inset)
    return w("vellaro::Button", name, geo, p)


def write_form(path, class_name, width, height, body):
    """Writes the interface file of a screen class of the given size holding the widgets."""
    ui = f'''<?xml version="1.0" encoding="UTF-8"?>
<ui version="4.0">
 <class>{class_name}</class>
 <widget class="QWidget" name="{class_name}">
  {rect(0, 0, width, height)}
  {body}
 </widget>
 <customwidgets>
  <customwidget><class>vellaro::ImageView</class><extends>QWidget</extends><header>platform/ui/ImageView.h</header></customwidget>
  <customwidget><class>vellaro::Button</class><extends>QAbstractButton</extends><header>platform/ui/Button.h</header></customwidget>
  <customwidget><class>vellaro::MarqueeLabel</class><extends>QWidget</extends><header>platform/ui/MarqueeLabel.h</header></customwidget>
  <customwidget><class>vellaro::ActivityIndicator</class><extends>QWidget</extends><header>platform/ui/ActivityIndicator.h</header></customwidget>
  <customwidget><class>vellaro::CollectionView</class><extends>QWidget</extends><header>platform/ui/CollectionView.h</header></customwidget>
  <customwidget><class>vellaro::ZKMorphingLabel</class><extends>QWidget</extends><header>components/morphing/ZKMorphingLabel.h</header></customwidget>
 </customwidgets>
 <resources/>
 <connections/>
</ui>
'''
    with open(path, "w", encoding="utf-8") as f:
        f.write(ui)
