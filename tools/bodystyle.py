"""The wood and panel gradients of the receiver's body, shared by the phone and tablet images."""

BODY_GRADIENTS = """
<linearGradient id="wood" x1="0" y1="0" x2="1" y2="1">
  <stop offset="0" stop-color="#4a2e1b"/><stop offset="0.5" stop-color="#3a2314"/>
  <stop offset="1" stop-color="#23140b"/></linearGradient>
<linearGradient id="panel" x1="0" y1="0" x2="0" y2="1">
  <stop offset="0" stop-color="#d9d2c3"/><stop offset="0.5" stop-color="#bdb5a5"/>
  <stop offset="1" stop-color="#a8a090"/></linearGradient>"""
