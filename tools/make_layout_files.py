#!/usr/bin/env python3
"""Writes the skin's layout files __block_layout.xml and __block_layout_expert.xml.

Inputs:
  - what the simulated device offers (its blocks and parameter definitions), as the JSON that
    the build's `zq3_sim_offer` program writes (build/sim_offer.json);
  - the layout vocabulary of src/model (effect types, parameter names, control types) and the
    effect-type table (type-selecting parameters);
  - the control templates' sizes and the page geometry of resources/skin/__components.xml;
  - the hand-tuned pages under tools/layout_special/, merged into the generated ones.

Every block type the device offers gets a main variant: continuous parameters become knobs
(standard) or expert slider bars, parameters with value texts drop-downs, two-state switches
toggles; level, mix and bypass sit in the mixer rows. A type with a type selector lists every
selector value the device offers on its main variant. A control is only written for a
parameter the device defines for its block (or a pseudo parameter of the editor), so the
files never bind a control to a parameter the device lacks; the generator stops otherwise.

Usage: make_layout_files.py [--offer build/sim_offer.json] [--special DIR] [--out DIR] [--check]
  --special   the folder of hand-tuned pages (tools/layout_special)
  --out DIR   write the two files there instead of resources/skin
  --check     write nothing; exit 1 when the committed files differ from what would be written
"""
import argparse
import json
import pathlib
import re
import sys
import xml.etree.ElementTree as ET
from xml.sax.saxutils import quoteattr

ROOT = pathlib.Path(__file__).resolve().parent.parent
MODEL = ROOT / "src" / "model"
SKIN = ROOT / "resources" / "skin"
SPECIAL = ROOT / "tools" / "layout_special"
FILES = (("__block_layout.xml", False), ("__block_layout_expert.xml", True))

# Page areas the editors give a page: the standard editor's (1538 - x_offset) x 415 and the
# expert editor's parameter field.
STANDARD_AREA = (1302, 415)
EXPERT_AREA = (1190, 771)
MAX_PAGES = 10  # the editors' page buttons

# Standard editor: variant selector is the type parameter, except PlexDelay (94).
STANDARD_SELECTORS = {15: 94}
# Expert editor: Delay, MultiDelay and PlexDelay choose by another parameter.
EXPERT_SELECTORS = {13: 11, 14: 10, 15: 10}

# Effect types whose blocks carry the common mixer parameters (level, mix, bypass).
MIXER_TYPES = set(range(7, 41)) | set(range(50, 56)) | {59}
LEVEL, MIX, BYPASS = "BLOCK_LEVEL", "BLOCK_MIX", "BLOCK_BYPASS"
CHANNEL_PSEUDO = 2002


class GeneratorError(Exception):
    pass


# ---------------------------------------------------------------------------------------------
# Inputs

def read_tables(path):
    """The {id, "name"} arrays of a C++ source, by array name, in order."""
    text = path.read_text(encoding="utf-8")
    tables = {}
    for m in re.finditer(r"constexpr VocabularyEntry (\w+)\[\] = \{(.*?)\};", text, re.S):
        tables[m.group(1)] = [(int(i), n) for i, n in re.findall(r'\{ (-?\d+), "([^"]+)" \}', m.group(2))]
    return tables, text


class Vocabulary:
    def __init__(self):
        names, _ = read_tables(MODEL / "layouts" / "LayoutVocabulary.cpp")
        self.effect_types = names["effectTypes"]
        self.control_types = {n for _, n in names["controlTypes"]}
        self.block_ids = {n: i for i, n in reversed(names["blockIds"])}
        self.layout_types = {n for _, n in names["layoutTypes"]}
        self.common = names["commonParameters"]
        tables, text = read_tables(MODEL / "layouts" / "LayoutParameterNames.cpp")
        self.params = {}
        for number, table in re.findall(r"\{ (\d+), (params\w+) \}", text):
            self.params[int(number)] = tables[table]
        catalogue = (MODEL / "catalogues" / "EffectCatalogue.cpp").read_text(encoding="utf-8")
        self.type_parameter = {int(t): int(p) for t, p in
                               re.findall(r"\{ (\d+), \d+, \d+, \d+, (-?\d+), \{", catalogue)}
        if len(self.effect_types) != 60 or not self.params or not self.type_parameter:
            raise GeneratorError("the vocabulary tables were not found")

    def type_name(self, effect_type):
        for number, name in self.effect_types:
            if number == effect_type:
                return name
        return None

    def type_of_name(self, name):
        for number, n in self.effect_types:
            if n == name:
                return number
        return None

    def parameter_id(self, effect_type, name):
        """As the layout reader resolves a name: the type's table first, then the common one."""
        for number, n in self.params.get(effect_type, []):
            if n == name:
                return number
        for number, n in self.common:
            if n == name:
                return number
        return None

    def names_of(self, effect_type):
        seen, result = set(), []
        for number, name in self.params.get(effect_type, []):
            if number >= 0 and name not in seen:
                seen.add(name)
                result.append((number, name))
        return result


class Offer:
    """What the simulated device offers."""

    def __init__(self, path):
        try:
            data = json.loads(pathlib.Path(path).read_text(encoding="utf-8"))
        except (OSError, ValueError) as e:
            raise GeneratorError("cannot read %s (build the target zq3_sim_offer_json): %s" % (path, e))
        try:
            self.blocks = data["blocks"]
            self.parameters = {int(t): {p["id"]: p for p in ps} for t, ps in data["parameters"].items()}
        except (KeyError, TypeError, ValueError) as e:
            raise GeneratorError("%s does not describe the device's offer: %s" % (path, e))
        self.types = []
        for b in self.blocks:
            if b["type"] not in self.types:
                self.types.append(b["type"])
        self.type_of_block = {b["id"]: b["type"] for b in self.blocks}

    def parameter(self, effect_type, pid):
        return self.parameters.get(effect_type, {}).get(pid)


class Geometry:
    """Control sizes and page layouts of the skin."""

    def __init__(self):
        root = ET.parse(SKIN / "__components.xml").getroot()
        self.sizes = {}
        for w in root.find("GenericControls").findall("Widget"):
            bounds = w.get("bounds")
            if bounds is None:
                inner = w.find("Widget")
                bounds = inner.get("bounds") if inner is not None else "0,0,0,0"
            x, y, wd, ht = (int(v) for v in bounds.split(","))
            self.sizes[w.get("name")] = (wd, ht)
        self.layouts = {}
        for p in root.find("PageLayouts").findall("PageLayout"):
            self.layouts[p.get("name")] = {k: int(v) for k, v in p.attrib.items()
                                           if k not in ("name", "btnBypassPosition", "btnIgnoreScenePosition")}
            if p.get("btnBypassPosition"):
                self.layouts[p.get("name")]["bypass"] = tuple(int(v) for v in p.get("btnBypassPosition").split(","))

    def size(self, control_type):
        return self.sizes.get(control_type, (0, 0))

    def cell(self, layout, row, col, mixer=False):
        g = self.layouts[layout]
        if mixer:
            return (g.get("mixerX", 0) + g.get("mixerSpacingX", 0) * col,
                    g.get("mixerY", 0) + g.get("mixerSpacingY", 0) * row)
        return (g.get("parametersX", 0) + g.get("parametersSpacingX", 0) * col,
                g.get("parametersY", 0) + g.get("parametersSpacingY", 0) * row)


# ---------------------------------------------------------------------------------------------
# Controls

def kind(definition):
    """switch, list or continuous, from the device's definition."""
    values = definition["values"]
    if values and (definition["valueType"] == 13 or len(values) == 2):
        return "switch"
    if values:
        return "list"
    return "continuous"


def knob_direction(control_type, definition):
    """A knob over a range centred on 0 draws its value arc from the top, where 0 is."""
    if not control_type.startswith("knob") or definition is None or kind(definition) != "continuous":
        return {}
    low, high = definition["min"], definition["max"]
    if low < 0 and low == -high:
        return {"knobDirection": "bipolar"}
    return {}


CONTROL_FOR_KIND = {
    False: {"continuous": "knob", "list": "dropdown1", "switch": "toggle"},
    True: {"continuous": "sliderExpert", "list": "dropdownExpert", "switch": "toggleHorz"},
}


# Words that end run-together parameter names: TONEFREQ reads "Tone Freq".
LABEL_SUFFIXES = ("FREQ", "TYPE", "LEVEL", "MODE", "TIME", "GAIN", "CUT", "DEPTH", "RATE", "MIX", "SLOPE", "THRESH",
                  "RATIO", "ATTACK", "RELEASE", "DECAY", "SOURCE", "SPEED", "WIDTH", "DELAY", "SIZE", "PAN", "TEMPO")


def label(parameter):
    """COMP_THRESH -> Thresh; CABINET_LEVEL1 -> Level 1; DISTORT_TONEFREQ -> Tone Freq."""
    word = parameter.split("_", 1)[-1] if "_" in parameter else parameter
    parts = []
    for piece in word.split("_"):
        piece = re.sub(r"(?<=[A-Z])(\d+)(?=[A-Z]|$)", r" \1 ", piece).strip()
        words = []
        for w in piece.split():
            for suffix in LABEL_SUFFIXES:
                if w.endswith(suffix) and len(w) > len(suffix) + 1:
                    w = w[:-len(suffix)] + " " + suffix
                    break
            words.append(w)
        parts.append(" ".join(words))
    return " ".join(parts).title()


class Control:
    def __init__(self, attrs):
        self.attrs = dict(attrs)

    def xml(self, indent):
        return indent + "<EditorControl" + "".join(" %s=%s" % (k, quoteattr(str(v))) for k, v in self.attrs.items()) + "/>"


def rect_overlaps(a, b):
    return a[0] < b[0] + b[2] and b[0] < a[0] + a[2] and a[1] < b[1] + b[3] and b[1] < a[1] + a[3]


class PageBuilder:
    """Places controls in a page layout's grid cells, keeping clear of fixed controls."""

    def __init__(self, geometry, layout, area, cols=None, first_row=0, first_col=0, grid=None):
        self.geometry = geometry
        self.layout = layout
        self.grid = grid  # (x, y, spacing x, spacing y) of exactly placed cells, instead of the layout's
        self.area = area
        self.cols = cols
        self.row = first_row
        self.first_col = first_col
        self.col = first_col
        self.fixed = []  # rectangles taken by exactly placed controls
        self.rows = {}  # row -> list of Control

    def block(self, rect):
        self.fixed.append(rect)

    def cell(self, row, col):
        if self.grid is not None:
            return self.grid[0] + self.grid[2] * col, self.grid[1] + self.grid[3] * row
        return self.geometry.cell(self.layout, row, col)

    def fits(self, control_type, row, col):
        x, y = self.cell(row, col)
        w, h = self.geometry.size(control_type)
        rect = (x, y, w, h)
        if x + w > self.area[0] or y + h > self.area[1]:
            return False
        return not any(rect_overlaps(rect, f) for f in self.fixed)

    def row_fits_at_all(self, row):
        x, y = self.cell(row, 0)
        return y < self.area[1]

    def add(self, control_type, attrs):
        """Places one control at the next free cell; False when the page is full."""
        while self.row_fits_at_all(self.row):
            x, _ = self.cell(self.row, self.col)
            if (self.cols is not None and self.col >= self.first_col + self.cols) or x >= self.area[0]:
                self.row += 1
                self.col = self.first_col
                continue
            if self.fits(control_type, self.row, self.col):
                a = {"type": control_type}
                a.update(attrs)
                if self.grid is not None:
                    a["positionExact"] = "%d,%d" % self.cell(self.row, self.col)
                    self.rows.setdefault(0, []).append(Control(a))
                else:
                    a["col"] = self.col
                    self.rows.setdefault(self.row, []).append(Control(a))
                self.col += 1
                return True
            self.col += 1
        return False

    def parameter_rows(self, indent):
        out = []
        for row in range(0, max(self.rows) + 1 if self.rows else 0):
            controls = self.rows.get(row, [])
            if not controls:
                out.append(indent + "<Row/>")
                continue
            out.append(indent + "<Row>")
            out += [c.xml(indent + "  ") for c in controls]
            out.append(indent + "</Row>")
        return out


# ---------------------------------------------------------------------------------------------
# Layout generation

class LayoutFile:
    def __init__(self, vocabulary, offer, geometry, specials, expert):
        self.v = vocabulary
        self.offer = offer
        self.g = geometry
        self.specials = specials
        self.expert = expert
        self.area = EXPERT_AREA if expert else STANDARD_AREA

    # -- checks ------------------------------------------------------------------------------

    def check_binding(self, effect_type, element_attrs, where):
        """Stops when a control names a parameter its block does not have."""
        control_type = element_attrs.get("type")
        if control_type not in self.v.control_types:
            raise GeneratorError("%s: unknown control type %r" % (where, control_type))
        block_name = element_attrs.get("effectName")
        block_type = effect_type
        if block_name is not None:
            if block_name not in self.v.block_ids:
                raise GeneratorError("%s: unknown block %r" % (where, block_name))
            block_type = self.offer.type_of_block.get(self.v.block_ids[block_name])
            if block_type is None:
                raise GeneratorError("%s: the device offers no block %s" % (where, block_name))
        for attribute in ("parameterName", "secondaryParameterName", "graphMarkerX", "graphMarkerY",
                          "controllingParamName", "modifierName"):
            name = element_attrs.get(attribute)
            if name is None:
                continue
            pid = self.v.parameter_id(block_type, name)
            if pid is None:
                raise GeneratorError("%s: %s %r is not a parameter of %s" % (where, attribute, name,
                                                                               self.v.type_name(block_type)))
            if pid >= 0 and pid != CHANNEL_PSEUDO and self.offer.parameter(block_type, pid) is None \
                    and pid not in self.specials.editor_side(block_type):
                raise GeneratorError("%s: the device defines no %s (%d) for %s" % (where, name, pid,
                                                                                  self.v.type_name(block_type)))

    # -- controls for parameters -------------------------------------------------------------

    def control_for(self, effect_type, name, block_type=None, overrides=None):
        block_type = effect_type if block_type is None else block_type
        pid = self.v.parameter_id(block_type, name)
        definition = self.offer.parameter(block_type, pid) if pid is not None else None
        if definition is None:
            raise GeneratorError("%s: the device defines no %s" % (self.v.type_name(block_type), name))
        k = kind(definition)
        control_type = (overrides or {}).get(k) or CONTROL_FOR_KIND[self.expert][k]
        attrs = {"name": label(name), "parameterName": name}
        attrs.update(knob_direction(control_type, definition))
        return control_type, attrs

    # -- pages -------------------------------------------------------------------------------

    def mixer_lines(self, effect_type, layout, indent):
        if effect_type not in MIXER_TYPES:
            return []
        if self.expert:
            y = self.area[1] - 34
            controls = [Control({"type": "sliderExpert", "name": "Level", "parameterName": LEVEL,
                                 "positionExact": "20,%d" % y})]
            if self.offer.parameter(effect_type, 1) is not None:
                controls.append(Control({"type": "sliderExpert", "name": "Mix", "parameterName": MIX,
                                         "positionExact": "310,%d" % y}))
            controls.append(Control({"type": "btnBypassExpert", "name": "Bypass", "parameterName": BYPASS,
                                     "positionExact": "%d,%d" % (self.area[0] - 100, y + 2)}))
        else:
            level = {"type": "knob", "name": "Level", "parameterName": LEVEL}
            level.update(knob_direction("knob", self.offer.parameter(effect_type, self.v.parameter_id(effect_type, LEVEL))))
            controls = [Control(level)]
            if "mixerSpacingX" in self.g.layouts[layout] and layout != "LAYOUT_MIXER1":
                mix = {"type": "knob", "name": "Mix", "parameterName": MIX}
                mix.update(knob_direction("knob", self.offer.parameter(effect_type, self.v.parameter_id(effect_type, MIX))))
                controls.append(Control(mix))
            controls.append(Control({"type": "btnBypass", "name": "Bypass", "parameterName": BYPASS}))
        return [indent + "<Mixer>", indent + "  <Row>"] + [c.xml(indent + "    ") for c in controls] + \
            [indent + "  </Row>", indent + "</Mixer>"]

    def mixer_rects(self, effect_type, layout):
        """Where the mixer's controls sit, so that parameters keep clear of them."""
        if effect_type not in MIXER_TYPES:
            return []
        if self.expert:
            return [(0, self.area[1] - 36, self.area[0], 36)]
        g = self.g.layouts[layout]
        rects = []
        if "mixerX" in g:
            rects.append((g["mixerX"], 0, self.area[0] - g["mixerX"], self.area[1]))
        if "bypass" in g:
            rects.append(g["bypass"] + self.g.size("btnBypass"))
        return rects

    def generated_pages(self, effect_type, names, fixed_first, first_page_controls):
        """Pages of the given parameters, in sections: continuous ones, then the others."""
        layout = self.page_layout(effect_type, len(names))
        sections = [("Parameters", names)] if self.expert else [
            ("Main", [n for n in names if self.kind_of(effect_type, n) == "continuous"]),
            ("Settings", [n for n in names if self.kind_of(effect_type, n) != "continuous"])]
        pages = []
        for section, members in sections:
            if not members:
                continue
            queue = list(members)
            number = 1
            while queue:
                builder = self.new_builder(layout, effect_type)
                extra = []
                if not pages:
                    for rect in fixed_first:
                        builder.block(rect)
                    extra = first_page_controls
                while queue:
                    control_type, attrs = self.control_for(effect_type, queue[0])
                    if not builder.add(control_type, attrs):
                        break
                    queue.pop(0)
                if not builder.rows:
                    raise GeneratorError("%s: %s does not fit on a page" % (self.v.type_name(effect_type), queue[0]))
                name = section if number == 1 else "%s %d" % (section, number)
                pages.append((name, layout, builder, extra))
                number += 1
        return pages

    def kind_of(self, effect_type, name):
        return kind(self.offer.parameter(effect_type, self.v.parameter_id(effect_type, name)))

    def page_layout(self, effect_type, count):
        if self.expert:
            return "LAYOUT_EXPERT"
        if effect_type not in MIXER_TYPES:
            return "LAYOUT_MIXER0"
        return "LAYOUT_MIXER2" if count <= 14 * (MAX_PAGES - 2) else "LAYOUT_MIXER1"

    def new_builder(self, layout, effect_type):
        builder = PageBuilder(self.g, layout, self.area)
        for rect in self.mixer_rects(effect_type, layout):
            builder.block(rect)
        return builder

    def page_lines(self, effect_type, name, layout, builder, extra, number, indent):
        out = [indent + "<Page name=%s layout=%s pageNum=%s>" % (quoteattr(name), quoteattr(layout),
                                                                 quoteattr(str(number)))]
        out += [c.xml(indent + "  ") for c in extra]
        out.append(indent + "  <Parameters>")
        out += builder.parameter_rows(indent + "    ")
        out.append(indent + "  </Parameters>")
        out += self.mixer_lines(effect_type, layout, indent + "  ")
        out.append(indent + "</Page>")
        return out

    # -- special pages (fragments) -----------------------------------------------------------

    def special_page_lines(self, effect_type, element, number, indent, used):
        """A hand-tuned page; its fill list becomes generated rows."""
        attrs = dict(element.attrib)
        fill = attrs.pop("fill", "").split()
        labels = attrs.pop("fillLabels", None)
        labels = labels.split("|") if labels is not None else []
        if labels and len(labels) != len(fill):
            raise GeneratorError("%s: fillLabels names %d of %d parameters" % (attrs.get("name"), len(labels), len(fill)))
        cols = attrs.pop("fillCols", None)
        first_row = int(attrs.pop("fillFirstRow", "0"))
        first_col = int(attrs.pop("fillFirstCol", "0"))
        fill_block = attrs.pop("fillBlock", None)
        overrides = {"continuous": attrs.pop("fillKnob", None), "list": attrs.pop("fillList", None),
                     "switch": attrs.pop("fillSwitch", None)}
        grid = attrs.pop("fillGrid", None)
        grid = tuple(int(v) for v in grid.split(",")) if grid else None
        attrs.pop("position", None)
        area = attrs.pop("area", None)
        area = tuple(int(v) for v in area.split(",")) if area else self.area
        layout = attrs["layout"]
        attrs.setdefault("pageNum", str(number))
        where = "%s page %s" % (self.v.type_name(effect_type), attrs.get("name"))

        out = [indent + "<Page" + "".join(" %s=%s" % (k, quoteattr(v)) for k, v in attrs.items()) + ">"]
        builder = PageBuilder(self.g, layout, area, int(cols) if cols else None, first_row, first_col, grid)
        block_type = effect_type
        if fill_block is not None:
            block_type = self.offer.type_of_block[self.v.block_ids[fill_block]]
        mixer = None
        parameters = None
        for child in element:
            if child.tag == "EditorControl":
                self.check_binding(effect_type, child.attrib, where)
                out.append(Control(self.with_direction(effect_type, child.attrib)).xml(indent + "  "))
                self.note_used(effect_type, child.attrib, used)
                if "positionExact" in child.attrib:
                    x, y = (int(v) for v in child.get("positionExact").split(","))
                    builder.block((x, y) + self.g.size(child.get("type")))
            elif child.tag == "Mixer":
                mixer = child
            elif child.tag == "Parameters":
                parameters = child
            else:
                raise GeneratorError("%s: unexpected <%s>" % (where, child.tag))

        for index, name in enumerate(fill):
            control_type, a = self.control_for(effect_type, name, block_type, overrides)
            if labels:
                a["name"] = labels[index]
            if fill_block is not None:
                a = {"effectName": fill_block, **a}
            if not builder.add(control_type, a):
                raise GeneratorError("%s: %s does not fit" % (where, name))
            if block_type == effect_type:
                used.add(name)
        rows = builder.parameter_rows(indent + "    ")
        if parameters is not None:
            for row in parameters:
                rows.append(indent + "    <Row>")
                for c in row:
                    self.check_binding(effect_type, c.attrib, where)
                    self.note_used(effect_type, c.attrib, used)
                    rows.append(Control(self.with_direction(effect_type, c.attrib)).xml(indent + "      "))
                rows.append(indent + "    </Row>")
        if rows:
            out += [indent + "  <Parameters>"] + rows + [indent + "  </Parameters>"]
        if mixer is not None:
            out.append(indent + "  <Mixer>")
            for row in mixer:
                out.append(indent + "    <Row>")
                for c in row:
                    self.check_binding(effect_type, c.attrib, where)
                    out.append(Control(self.with_direction(effect_type, c.attrib)).xml(indent + "      "))
                out.append(indent + "    </Row>")
            out.append(indent + "  </Mixer>")
        out.append(indent + "</Page>")
        return out

    def with_direction(self, effect_type, attrs):
        """A hand-placed knob gets the direction of its range unless the page gives one."""
        attrs = dict(attrs)
        if "knobDirection" in attrs or "parameterName" not in attrs:
            return attrs
        block_type = effect_type
        if "effectName" in attrs:
            block_type = self.offer.type_of_block.get(self.v.block_ids.get(attrs["effectName"]))
        pid = self.v.parameter_id(block_type, attrs["parameterName"]) if block_type is not None else None
        definition = self.offer.parameter(block_type, pid) if pid is not None and pid >= 0 else None
        attrs.update(knob_direction(attrs.get("type", ""), definition))
        return attrs

    def note_used(self, effect_type, attrs, used):
        if "effectName" not in attrs and "parameterName" in attrs:
            used.add(attrs["parameterName"])
        if "effectName" not in attrs and "secondaryParameterName" in attrs:
            used.add(attrs["secondaryParameterName"])

    # -- whole file --------------------------------------------------------------------------

    def selector_values(self, effect_type):
        selectors = EXPERT_SELECTORS if self.expert else STANDARD_SELECTORS
        selector = selectors.get(effect_type, self.v.type_parameter.get(effect_type, -1))
        if selector < 0 or effect_type == 3:  # the modifier dialog always takes the first variant
            return selector, []
        definition = self.offer.parameter(effect_type, selector)
        if definition is None:
            return selector, []
        low, high = int(definition["min"]), int(definition["max"])
        return selector, list(range(low, high + 1))

    def layout_lines(self, effect_type, type_name):
        special = self.specials.for_type(type_name, self.expert)
        selector, values = self.selector_values(effect_type)
        type_parameter = self.v.type_parameter.get(effect_type, -1)
        used = set()
        indent = "        "
        main_name = special.get("variant", "Default")

        page_lines = []
        number = 0
        for element in special["pages"]:
            if element.get("position") != "last":
                page_lines += self.special_page_lines(effect_type, element, number, indent + "  ", used)
                number += 1
        last_pages = [e for e in special["pages"] if e.get("position") == "last"]
        for element in last_pages:  # their parameters stay off the generated pages
            for name in element.get("fill", "").split():
                if element.get("fillBlock") is None:
                    used.add(name)
            for child in element.iter("EditorControl"):
                self.note_used(effect_type, child.attrib, used)

        fixed_first, first_extra = [], []
        for element in special["firstPage"]:
            self.check_binding(effect_type, element.attrib, "%s first page" % type_name)
            first_extra.append(Control(element.attrib))
            self.note_used(effect_type, element.attrib, used)
            x, y = (int(v) for v in element.get("positionExact").split(","))
            fixed_first.append((x, y) + self.g.size(element.get("type")))

        if not special["omitGenerated"]:
            excluded = used | set(special["exclude"])
            names = [n for pid, n in self.v.names_of(effect_type)
                     if self.offer.parameter(effect_type, pid) is not None and pid != type_parameter
                     and n not in excluded]
            for name, layout, builder, extra in self.generated_pages(effect_type, names, fixed_first, first_extra):
                page_lines += self.page_lines(effect_type, name, layout, builder, extra, number, indent + "  ")
                number += 1
        for element in last_pages:
            page_lines += self.special_page_lines(effect_type, element, number, indent + "  ", used)
            number += 1
        if number == 0:
            return []
        if number > MAX_PAGES:
            raise GeneratorError("%s has %d pages, more than the editors' %d page buttons"
                                 % (type_name, number, MAX_PAGES))

        value_attr = ""
        if values:
            value_attr = " value=%s" % quoteattr(",".join(str(v) for v in values))
        watch_attr = ""
        if special["watch"]:
            for name in special["watch"]:
                self.check_binding(effect_type, {"type": "knob", "parameterName": name}, "%s watch" % type_name)
            watch_attr = " parameters=%s" % quoteattr(",".join(special["watch"]))
        lines = ["    <EditorControls name=%s%s>" % (quoteattr(type_name), watch_attr), "      <EffectVariants>",
                 "        <EffectVariant name=%s%s>" % (quoteattr(main_name), value_attr)]
        lines += page_lines
        lines.append("        </EffectVariant>")
        for variant in special["variants"]:
            if variant.get("value") is not None:
                raise GeneratorError("%s: a name-only variant carries no values" % type_name)
            lines.append("        <EffectVariant name=%s>" % quoteattr(variant.get("name")))
            for n, element in enumerate(variant):
                lines += self.special_page_lines(effect_type, element, n, indent + "  ", set())
            lines.append("        </EffectVariant>")
        lines += ["      </EffectVariants>", "    </EditorControls>"]
        return lines

    def text(self):
        lines = ['<?xml version="1.0" encoding="UTF-8"?>',
                 "<!-- Generated by tools/make_layout_files.py from what the simulated device offers, the",
                 "     layout vocabulary and the pages under tools/layout_special. Do not edit by hand. -->",
                 '<CONFIG name="ZQ3-Edit" version="1" revision="0">',
                 '  <Device model="21" majorVersion="0" minorVersion="0"/>',
                 "  <EffectLayouts>"]
        written = set()
        for effect_type in sorted(self.offer.types):
            type_name = self.v.type_name(effect_type)
            if type_name is None or type_name in written:
                continue
            written.add(type_name)
            lines += self.layout_lines(effect_type, type_name)
        lines += ["  </EffectLayouts>", "</CONFIG>", ""]
        return "\n".join(lines)


class Specials:
    """The hand-tuned pages of tools/layout_special, by effect type name and file."""

    def __init__(self, vocabulary, folder):
        self.v = vocabulary
        self.by_type = {}
        self.editor_side_ids = {}
        for path in sorted(pathlib.Path(folder).glob("*.xml")):
            try:
                root = ET.parse(path).getroot()
            except ET.ParseError as e:
                raise GeneratorError("%s: %s" % (path.name, e))
            if root.tag != "LayoutSpecial":
                raise GeneratorError("%s: the root must be <LayoutSpecial>" % path.name)
            type_name = root.get("type")
            effect_type = self.v.type_of_name(type_name)
            if effect_type is None:
                raise GeneratorError("%s: unknown effect type %r" % (path.name, type_name))
            ids = root.get("editorSideIds")
            if ids:
                self.editor_side_ids[effect_type] = {int(v) for v in ids.split(",")}
            self.by_type[type_name] = root

    def editor_side(self, effect_type):
        return self.editor_side_ids.get(effect_type, set())

    def for_type(self, type_name, expert):
        result = {"pages": [], "variants": [], "firstPage": [], "exclude": [], "omitGenerated": False,
                  "watch": []}
        root = self.by_type.get(type_name)
        if root is None:
            return result
        result["omitGenerated"] = root.get("generated") == "omit"
        result["watch"] = root.get("watch", "").split()
        result["exclude"] = root.get("exclude", "").split()
        if root.get("variant"):
            result["variant"] = root.get("variant")
        for section in root:
            if section.tag not in ("Both", "Standard", "Expert"):
                raise GeneratorError("%s: unexpected <%s>" % (type_name, section.tag))
            if section.tag == "Standard" and expert or section.tag == "Expert" and not expert:
                continue
            for element in section:
                if element.tag == "Page":
                    result["pages"].append(element)
                elif element.tag == "EffectVariant":
                    result["variants"].append(element)
                elif element.tag == "FirstPage":
                    result["firstPage"] += list(element)
                else:
                    raise GeneratorError("%s: unexpected <%s>" % (type_name, element.tag))
        return result


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("--offer", default=str(ROOT / "build" / "sim_offer.json"))
    parser.add_argument("--out", default=str(SKIN))
    parser.add_argument("--special", default=str(SPECIAL))
    parser.add_argument("--check", action="store_true")
    args = parser.parse_args()

    try:
        vocabulary = Vocabulary()
        offer = Offer(args.offer)
        geometry = Geometry()
        specials = Specials(vocabulary, args.special)
        texts = {name: LayoutFile(vocabulary, offer, geometry, specials, expert).text() for name, expert in FILES}
    except (GeneratorError, ET.ParseError, OSError) as e:
        sys.exit("make_layout_files: %s" % e)

    if args.check:
        stale = [n for n, t in texts.items() if (SKIN / n).read_text(encoding="utf-8") != t]
        for n in stale:
            print("make_layout_files: %s differs from what the generator writes; rerun it" % (SKIN / n))
        sys.exit(1 if stale else 0)

    out = pathlib.Path(args.out)
    out.mkdir(parents=True, exist_ok=True)
    for name, text in texts.items():
        target = out / name
        temporary = target.with_name(target.name + ".tmp")
        temporary.write_text(text, encoding="utf-8")
        temporary.replace(target)
        print("wrote", target)


if __name__ == "__main__":
    main()
