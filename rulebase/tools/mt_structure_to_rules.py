#!/usr/bin/env python3
"""Writes rule source (the language quorvale-rulec reads) from the neutral
SWIFT fact tables (structure/MTnnn.tsv and more/structure/MTnnn.tsv,
field_formats.tsv and more/field_formats_more.tsv, qualifier_names.tsv,
code_words.tsv, currencies.tsv, message_types.tsv).

    mt_structure_to_rules.py FACTS_DIR OUT_DIR [--catalogue] [MT103 MT940 ...]

--catalogue writes the catalogue files (formats, codes, qualifier codes,
currencies, type names); each MTnnn given writes OUT_DIR/MTnnn.rules. The
whole of rulebase/SR21 is written by this program: what the facts leave open
is decided here, in tables a reviewer can read (ITEM_OVERRIDES, ITEM_PATTERNS,
T26_FIELDS, FORMAT_OVERRIDES, FIRST_LINE_OVERRIDES, WINS, TYPE_NAME_FIXES,
SLOT_QUALIFIERS) and in decide_kinds
(which sequences become groups), so regenerate rather than edit the output:

    FACTS=../shared/mt-structure
    ./tools/mt_structure_to_rules.py $FACTS SR21 --catalogue \
        $(ls $FACTS/structure $FACTS/more/structure | grep '^MT' | sed 's/.tsv//' | grep -v MT801)

MT801 stays out: the format of its field 26A is not known.
A generic field with a qualifier slot that neither the facts nor
SLOT_QUALIFIERS resolve is written "open" (its qualifiers are not checked);
or-lists whose newer options the facts assign to no qualifier give every
member the slot's options.

Output is Latin-1, as the compiler reads it.
"""
import csv
import os
import sys


def read_tsv(path):
    with open(path, encoding="utf-8", newline="") as f:
        return list(csv.DictReader(f, delimiter="\t", quoting=csv.QUOTE_NONE))


def q(text):
    return '"' + text.replace('"', '""') + '"'


def write(path, lines):
    with open(path, "w", encoding="latin-1", errors="replace", newline="\n") as f:
        f.write("\n".join(lines) + "\n")


ITEM_KINDS = {"date", "date6", "date4", "time", "amount", "currency", "bic", "number", "text", "code"}

# Items whose subfields the notation splits finer than their meaning
# (label, kind, span); they replace the components of the table.
ITEM_OVERRIDES = {
    "11R": [("MT Number", "number", 1), ("Date", "date6", 1), ("Session Number and ISN", "number", 1)],
    "11S": [("MT Number", "number", 1), ("Date", "date6", 1), ("Session Number and ISN", "number", 1)],
    "14S": [("Currency Code", "currency", 1), ("Rate Source", "code", 1), ("Time and Location", "text", 1)],
    "22": [("Code", "code", 1), ("Common Reference", "text", 5)],
    "50F": [("Party Identifier", "text", 1), ("Number/Name and Address", "text", 2)],
    "59F": [("Account", "text", 1), ("Number/Name and Address", "text", 2)],
    "37A": [("Rate", "number", 1), ("End Date, Period and Number of Days", "text", 1), ("Information", "text", 1)],
    "37B": [("Rate", "number", 1), ("End Date, Period and Number of Days", "text", 1), ("Information", "text", 1)],
    "37C": [("Rate", "number", 1), ("End Date, Period and Number of Days", "text", 1), ("Information", "text", 1)],
    "37D": [("Rate", "number", 1), ("End Date, Period and Number of Days", "text", 1), ("Information", "text", 1)],
    "37E": [("Rate", "number", 1), ("End Date, Period and Number of Days", "text", 1), ("Information", "text", 1)],
    "37F": [("Rate", "number", 1), ("End Date, Period and Number of Days", "text", 1), ("Information", "text", 1)],
    "93A": [("Qualifier", "code", 1), ("Data Source Scheme", "code", 1), ("Balance Type Code", "code", 1)],
    "94L": [("Qualifier", "code", 1), ("Legal Entity Identifier", "text", 2)],
    "95L": [("Qualifier", "code", 1), ("Legal Entity Identifier", "text", 2)],
}
# Single spans inside an otherwise generated item list: tag -> {label: span}.
ITEM_SPANS = {"61": {"Transaction Type Identification Code": 2}}

# Items the notation cannot split right: tag -> {label: pattern}. In 61 the
# mark "2a" is one of C, D, EC, ED, RC, RD, and a letter after it is the funds
# code ("CE" is mark C, funds code E); another mark is still taken whole so
# that its code check sees it.
_MARK_61 = "(?:EC|ED|RC|RD|C|D|[A-Z]{1,2}?)"
ITEM_PATTERNS = {
    "61": {
        "Debit/Credit Mark": "$LINE1$^[0-9]{6}(?:[0-9]{4})?(EC|ED|RC|RD|C|D|[A-Z]{1,2}?)(?:[A-Z])?[0-9]",
        "Funds Code": "$LINE1$^[0-9]{6}(?:[0-9]{4})?" + _MARK_61 + "([A-Z])?[0-9]",
    },
}

# First lines that may be empty, which the notation cannot say: 77E of the
# proprietary messages (MT798 opens its 77E with an empty line).
FIRST_LINE_OVERRIDES = {
    "77E": "^[0-9A-Za-z/?:().,'+ -]{0,73}$",
}

# Network rule T26 (no leading or trailing slash, no "//"): the reference
# fields. For a generic field only the reference after the qualifier counts.
T26_FIELDS = {
    "20": "", "21": "", "21R": "", "21F": "",
    "20C": "^:[A-Z0-9]{4}//(.*)$", "20D": "^:[A-Z0-9]{4}//(.*)$",
    # Party name and address lines, and a proprietary party code.
    "95Q": "^:[A-Z0-9]{4}//(.*)$", "95R": "^:[A-Z0-9]{4}/[A-Z0-9]{1,8}/(.*)$",
}


# Notations with a choice of whole layouts, which the notation translator
# does not read: the first-line pattern and the item are written out.
FORMAT_OVERRIDES = {
    "31X": ("6!n[4!n]|7!a", 'first="^([0-9]{6}([0-9]{4})?|[A-Z]{7})$" sec=""',
            [('item "Date, Time or Code" text span=3 pattern="^([0-9]{6}([0-9]{4})?|[A-Z]{7})$"')]),
}


def format_lines(row):
    tag = row["tag_option"]
    words = [f"format {tag} {q(row['format'])} {q(row['field_name'])}"]
    if tag in FORMAT_OVERRIDES:
        notation, extra, items = FORMAT_OVERRIDES[tag]
        words = [f"format {tag} {q(notation)} {q(row['field_name'])} {extra}"]
        return words + ["  " + item for item in items]
    if tag in FIRST_LINE_OVERRIDES:
        words.append("first=" + q(FIRST_LINE_OVERRIDES[tag]))
    if tag in T26_FIELDS:
        words.append('checks="T26"')
        if T26_FIELDS[tag]:
            words.append("applied=" + q(T26_FIELDS[tag]))
    lines = [" ".join(words)]
    if not row["format"]:
        return lines
    if tag in ITEM_OVERRIDES:
        for label, kind, span in ITEM_OVERRIDES[tag]:
            lines.append(f"  item {q(label)} {kind}" + (f" span={span}" if span != 1 else ""))
        return lines
    for component in filter(None, row["components"].split("|")):
        name, _, kind = component.rpartition(":")
        if not name:
            name, kind = kind, "text"
        kind = kind if kind in ITEM_KINDS else "text"
        if name == "Sign" and "[N]" in row["format"]:
            continue  # the number after it carries the sign
        span = ITEM_SPANS.get(tag, {}).get(name, 1)
        pattern = ITEM_PATTERNS.get(tag, {}).get(name)
        lines.append(f"  item {q(name)} {kind}" + (f" span={span}" if span != 1 else "")
                     + (f" pattern={q(pattern)}" if pattern else ""))
    return lines


def builtin_type_names(project):
    """The program's own list of type names (it includes types withdrawn
    before this release and corrects a few source spellings)."""
    import re
    path = os.path.join(project, "src", "rules", "MessageTypeNames.cpp")
    with open(path, encoding="latin-1") as f:
        return dict(re.findall(r'\{"(MT\d{3})", "([^"]*)"\}', f.read()))


# Names where public documentation words the type otherwise than the source.
TYPE_NAME_FIXES = {
    "MT744": "Notice of Non-Conforming Reimbursement Claim",
    "MT759": "Ancillary Trade Structured Message",
}


def catalogue(facts, out):
    header = "# Generated from the SWIFT fact tables by tools/mt_structure_to_rules.py; edit freely."
    lines = [header, "# Field formats: notation, description, and the names of the subfields.", ""]
    lines.append(f'format END "" "End of Message"')
    seen = set()
    for row in read_tsv(os.path.join(facts, "field_formats.tsv")):
        seen.add(row["tag_option"])
        lines.extend(format_lines(row))
    lines += ["", "# Further types of the release (categories 1 to 9)."]
    for row in read_tsv(os.path.join(facts, "more", "field_formats_more.tsv")):
        if row["tag_option"] in seen:
            continue
        if not row["format"] and not row["tag_option"].startswith("15"):
            lines.append(f"# {row['tag_option']}: no public format known; the types using it are left out")
            continue
        seen.add(row["tag_option"])
        lines.extend(format_lines(row))
    write(os.path.join(out, "formats.rules"), lines)

    lines = [header, "# Code words: 16R block codes and field code lists.", ""]
    seen = set()
    for row in read_tsv(os.path.join(facts, "code_words.tsv")):
        code = row["code"]
        if code in seen:
            continue
        seen.add(code)
        text = row["description"] or f"Code word of field {row['tag']}"
        lines.append(f"code {code} {q(text)}")
    write(os.path.join(out, "codes.rules"), lines)

    lines = [header, "# Qualifier codes with their generic names (first tag that names one).", ""]
    seen = set()
    for row in read_tsv(os.path.join(facts, "qualifier_names.tsv")):
        if row["scope"] or row["qualifier"] in seen:
            continue
        seen.add(row["qualifier"])
        lines.append(f"qualifiercode {row['qualifier']} {q(row['name'])}")
    write(os.path.join(out, "qualifiercodes.rules"), lines)

    lines = [header, "# ISO 4217 currencies: code, minor units (- for none), name, country.", ""]
    for row in read_tsv(os.path.join(facts, "currencies.tsv")):
        units = row["minor_units"] or "-"
        country = row["country_code"] or "-"
        lines.append(f"currency {row['code']} {units} {q(row['name'])} {country} {q(row['country_name'])}")
    write(os.path.join(out, "currencies.rules"), lines)

    lines = [header, "# Message type names: the program's list of 186 types, then the other types",
             "# of the release.", ""]
    project = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", ".."))
    names = builtin_type_names(project)
    for mt, name in names.items():
        lines.append(f"type {mt} {q(name)}")
    lines.append("")
    for row in read_tsv(os.path.join(facts, "message_types.tsv")):
        if row["variant"] or row["category"] == "0" or row["mt"] in names:
            continue
        names[row["mt"]] = row["name"]
        lines.append(f"type {row['mt']} {q(TYPE_NAME_FIXES.get(row['mt'], row['name']))}")
    write(os.path.join(out, "types.rules"), lines)


# Fields whose later lines carry a line code: one multi-line detail per code.
PARTY_DETAILS = {
    "50F": [(1, "Party Identifier", "^(.)", "^(.*)$", 0),
            (0, "Name", "^(1)/", "^1/(.*)$", 0),
            (0, "Address Line", "^(2)/", "^2/(.*)$", 0),
            (0, "Country and Town", "^(3)/", "^3/(.*)$", 0),
            (0, "Date of Birth", "^(4)/", "^4/(.*)$", 3),
            (0, "Place of Birth", "^(5)/", "^5/(.*)$", 0),
            (0, "Customer Identification Number", "^(6)/", "^6/(.*)$", 0),
            (0, "National Identity Number", "^(7)/", "^7/(.*)$", 0),
            (0, "Additional Information", "^(8)/", "^8/(.*)$", 0)],
    "59F": [(1, "Account", "^(/)", "^(.*)$", 0),
            (0, "Name", "^(1)/", "^1/(.*)$", 0),
            (0, "Address Line", "^(2)/", "^2/(.*)$", 0),
            (0, "Country and Town", "^(3)/", "^3/(.*)$", 0)],
}

# Statement information (86 of MT940/MT942): each line is one line of the
# narrative for the account owner.
NARRATIVE_DETAILS = [(n, f"Information to Account Owner, Line {n}", "^(.)", "^(.*)$", 0) for n in range(1, 7)]


# Where two positions can take a field from one state, the earlier element
# takes it (an 86 right after a 61 belongs to that statement line):
# message type -> {field number: field number it wins over}.
WINS = {"MT942": {"9": "12"}, "MT920": {"4": "5"}, "MT516": {"12": "23"}}


# Qualifier slots the facts leave UNRESOLVED, settled from public
# descriptions of the Standards Release 2021 types: (message type, field
# number) -> the qualifiers of the unresolved rows of that field, in row order,
# as (qualifier, M/O, repeat Y/N, name, options). Status, repetition and
# options must agree with the slot; the name must be the one of
# qualifier_names.tsv. Slots not listed stay "open".
_RESEARCH_FEE_FLAG = [("RSCH", "O", "N", "Research Fee Flag", "B")]
SLOT_QUALIFIERS = {
    # Settlement amounts sequence (E3 of MT540-547, D3 of MT513/MT515, C3 of
    # MT514/MT518): the flag of the research fee amount (19A RSCH) of the same
    # sequence, beside the accrued interest, stamp duty and brokerage flags;
    # the ISO 20022 settlement amount carries the same four indicators.
    ("MT513", "82"): _RESEARCH_FEE_FLAG,
    ("MT514", "67"): _RESEARCH_FEE_FLAG,
    ("MT515", "73"): _RESEARCH_FEE_FLAG,
    ("MT518", "65"): _RESEARCH_FEE_FLAG,
    ("MT540", "77"): _RESEARCH_FEE_FLAG,
    ("MT541", "77"): _RESEARCH_FEE_FLAG,
    ("MT542", "77"): _RESEARCH_FEE_FLAG,
    ("MT543", "77"): _RESEARCH_FEE_FLAG,
    ("MT544", "76"): _RESEARCH_FEE_FLAG,
    ("MT545", "76"): _RESEARCH_FEE_FLAG,
    ("MT546", "76"): _RESEARCH_FEE_FLAG,
    ("MT547", "76"): _RESEARCH_FEE_FLAG,
    # MT564 D 92a: the published field list of corporate action details ends
    # with the index factor (options A, F or K) after the SR2018 rates.
    ("MT564", "46"): [("INDX", "O", "N", "Index Factor", "A,F,K")],
    # MT564 D 17B: the published flag list ends with the shareholder rights
    # directive indicator (SRD II) after CERT, RCHG, COMP, ACIN and LEOG.
    ("MT564", "50"): [("SRDC", "O", "N", "Shareholder Rights Directive Indicator", "B")],
    # MT564 E 22F: the published option indicators end with the bid range
    # type indicator after CAOP, DISF, OFFE, OPTF, OSTA and CETI.
    ("MT564", "57"): [("BIRI", "O", "N", "Bid Range Type Indicator", "F")],
}


def qualifier_names(facts):
    """Generic qualifier names: (2-digit tag, qualifier) -> name."""
    return {(r["tag"], r["qualifier"]): r["name"]
            for r in read_tsv(os.path.join(facts, "qualifier_names.tsv")) if not r["scope"]}


def settle_slots(mt, rows, names):
    """Fills the UNRESOLVED rows SLOT_QUALIFIERS settles; refuses an entry
    that does not fit its slot."""
    for (table_mt, field_no), entries in SLOT_QUALIFIERS.items():
        if table_mt != mt:
            continue
        slots = [r for r in rows if r["field_no"] == field_no and "UNRESOLVED" in r["note"] and not r["qualifier"]]
        if len(slots) != len(entries):
            sys.exit(f"{mt} field {field_no}: {len(slots)} unresolved slots, {len(entries)} settled")
        taken = {r["qualifier"] for r in rows if r["field_no"] == field_no and r["qualifier"]}
        for row, (code, status, repeat, name, options) in zip(slots, entries):
            slot_options = set(row["qualifier_options"].split(","))
            problems = []
            if code in taken:
                problems.append("qualifier already in the field")
            if (status, repeat) != (row["qualifier_status"], row["qualifier_repetitive"]):
                problems.append("status or repetition differs from the slot")
            if not set(options.split(",")) <= slot_options:
                problems.append("options outside the slot's " + row["qualifier_options"])
            if names.get((row["tag"][:2], code)) != name:
                problems.append("name differs from the generic name")
            if problems:
                sys.exit(f"{mt} field {field_no} {code}: " + "; ".join(problems))
            taken.add(code)
            row.update(qualifier=code, qualifier_name=name, qualifier_options=options)


class Seq:
    def __init__(self, path, row):
        self.path = path
        self.id = path.split("/")[-1] if path else ""
        self.row = row
        self.children = []  # Seq or list of rows (one field)
        self.kind = "message"


def build_tree(rows):
    root = Seq("", None)
    nodes = {"": root}
    for row in rows:
        path = row["seq_path"]
        parts = path.split("/") if path else []
        for depth in range(1, len(parts) + 1):
            sub = "/".join(parts[:depth])
            if sub not in nodes:
                seq = Seq(sub, row)
                nodes[sub] = seq
                nodes["/".join(parts[:depth - 1])].children.append(seq)
        parent = nodes[path]
        last = parent.children[-1] if parent.children else None
        if isinstance(last, list) and last[0]["field_no"] == row["field_no"]:
            last.append(row)
        else:
            parent.children.append([row])
    return root


def first_field(seq):
    for child in seq.children:
        return child if isinstance(child, list) else None
    return None


def decide_kinds(seq, depth, undelimited_depth, notes):
    """Chooses how each sequence is written: a 16R/16S sequence, a sequence
    without delimiters (levels 1 and 2 only, starting with a mandatory single
    field), a group (optional or repeated fields, no node of its own) or plain
    fields in its parent (a mandatory sequence that occurs once)."""
    for child in seq.children:
        if not isinstance(child, Seq):
            continue
        row = child.row
        first = first_field(child)
        repeat = row["seq_repetitive"] == "Y"
        optional = row["seq_status"] == "O"
        if row["seq_block_code"]:
            child.kind = "delimited"
            decide_kinds(child, depth + 1, 0, notes)
            continue
        starts_with_marker = first is not None and first[0]["tag"].startswith("15")
        loop = child.id.startswith("LOOP")
        # An optional loop whose first field the table marks O (MT940 61): the
        # field starts every repetition, so within the loop it is mandatory.
        first_ok = first is not None and first[0]["field_repetitive"] != "Y" and (
            first[0]["field_status"] == "M" or (loop and optional))
        level = undelimited_depth + 1
        if seq.kind == "delimited":
            child.kind = "group"
            notes.append(f"{child.path}: inside a 16R/16S sequence; written as a group")
        elif not repeat and not starts_with_marker and seq.kind == "message":
            child.kind = "group" if optional else "inline"
        elif level > 2:
            child.kind = "group"
            notes.append(f"{child.path}: a sequence without delimiters at level {depth + 1}; written as a group")
        elif not first_ok:
            child.kind = "group"
            notes.append(f"{child.path}: does not start with a mandatory single field; written as a group")
        else:
            child.kind = "undelimited"
        decide_kinds(child, depth + 1, level if child.kind == "undelimited" else undelimited_depth, notes)


def qualifier_lines(group, pad):
    """The qualifier statements of one generic field."""
    lines = []
    # Or-list slots whose new options the facts assign to no qualifier: every
    # member takes the slot's options (a message using them must not fail).
    slot_options = {}
    for r in group:
        if r["qualifier_or_group"] and "OPTION-DRIFT" in r["note"] and "not assigned" in r["note"]:
            slot_options[r["qualifier_or_group"]] = r["options"]
    current_list = None
    for r in group:
        if not r["qualifier"]:
            continue
        group_id = r["qualifier_or_group"]
        if group_id != current_list:
            if current_list:
                lines.append(pad + "end")
            if group_id:
                lines.append(pad + "oneof " + r["qualifier_status"])
            current_list = group_id
        qwords = ["qualifier", r["qualifier"]]
        if not group_id:
            qwords.append(r["qualifier_status"])
        if r["qualifier_repetitive"] == "Y":
            qwords.append("repeat")
        if r["qualifier_name"]:
            qwords.append(q(r["qualifier_name"]))
        options = r["qualifier_options"]
        if group_id in slot_options:
            options = ",".join(sorted(set(options.split(",")) | set(slot_options[group_id].split(","))))
        if options:
            qwords.append("options=" + options)
        lines.append(pad + ("  " if group_id else "") + " ".join(qwords))
    if current_list:
        lines.append(pad + "end")
    return lines


def field_lines(group, pad, force_mandatory, wins):
    first = group[0]
    tag = first["tag"]
    status = "M" if force_mandatory else first["field_status"]
    words = ["field", first["field_no"], tag, status]
    if tag in ("16R", "16S"):
        return [pad + " ".join(words)]
    generic = any(r["qualifier_status"] for r in group)
    resolved = [r for r in group if r["qualifier"]]
    unresolved = [r for r in group if r["qualifier_status"] and not r["qualifier"]]
    slots = len({r["qualifier_or_group"] or r["qualifier"] for r in resolved}) + len(unresolved)
    if first["field_repetitive"] == "Y" or slots > 1:
        words.append("repeat")  # a generic field stands once per qualifier slot
    is_open = generic and (not resolved or unresolved)
    if is_open:
        words.append("open")
    if first["field_name"]:
        words.append(q(first["field_name"]))
    if tag.endswith("a"):
        words.append("options=" + first["options"])
    if first["field_no"] in wins:
        words.append("wins-over=" + wins[first["field_no"]])
    lines = []
    if is_open and resolved:
        lines.append(pad + "# some qualifier slots are not known for this release: qualifiers not checked")
    lines.append(pad + " ".join(words))
    if not is_open:
        lines.extend(qualifier_lines(group, pad + "  "))
    else:
        for r in resolved:
            lines.append(pad + "  # known: " + r["qualifier"] + " " + r["qualifier_status"] + " " + r["qualifier_name"])
    return lines


def message(facts, out, mt, structure_dir="structure", wins=None, extra_notes=None):
    name = mt.replace("_", " ")
    rows = read_tsv(os.path.join(facts, structure_dir, mt + ".tsv"))
    settle_slots(mt, rows, qualifier_names(facts))
    root = build_tree(rows)
    notes = []
    decide_kinds(root, 0, 0, notes)
    lines = [f"# {name}: message structure. Written from the SWIFT fact tables by",
             "# tools/mt_structure_to_rules.py; reviewed by hand."]
    for note in notes + (extra_notes or []):
        lines.append("# " + note)
    lines += ["", f"message {mt}", ""]
    wins = wins or {}
    party_fields = []
    narrative_fields = []
    first_names = {}

    def emit(seq, pad):
        for index, child in enumerate(seq.children):
            if isinstance(child, Seq):
                row = child.row
                inner = pad
                if child.kind == "inline":
                    lines.append(pad + f"# sequence {child.id} ({row['seq_name'] or 'unnamed'}) occurs once:"
                                 " its fields stand here")
                    emit(child, pad)
                    continue
                if child.kind == "group":
                    words = ["group", row["seq_status"] or "M"]
                    if row["seq_repetitive"] == "Y":
                        words.append("repeat")
                    lines.append(pad + " ".join(words) + f"  # sequence {child.id}" +
                                 (f" ({row['seq_name']})" if row["seq_name"] else ""))
                else:
                    words = ["sequence", child.id, row["seq_status"] or "M"]
                    if row["seq_repetitive"] == "Y":
                        words.append("repeat")
                    seq_name = row["seq_name"]
                    if not seq_name and not row["seq_block_code"]:
                        first = first_field(child)
                        seq_name = first_names.get(first[0]["tag"], first[0]["field_name"]) if first else ""
                    if seq_name:
                        words.append(q(seq_name))
                    if row["seq_block_code"]:
                        words.append("block=" + row["seq_block_code"])
                    lines.append(pad + " ".join(words))
                emit(child, pad + "  ")
                lines.append(pad + "end")
                continue
            first = child[0]
            force = False
            if getattr(seq, "kind", "") == "undelimited" and index == 0 and first["field_status"] == "O":
                lines.append(pad + "# each repetition starts with this field (the table marks it O)")
                force = True
            lines.extend(field_lines(child, pad, force, wins))
            tag = first["tag"]
            options = first["options"].split(",") if first["options"] else []
            for party in ("50", "59"):
                has_f = (tag == party + "a" and "F" in options) or tag == party + "F"
                if has_f and all(t != party + "F" for _, t in party_fields):
                    party_fields.append((first["field_no"], party + "F"))  # one key per tag
            if tag == "86" and mt in ("MT940", "MT942"):
                narrative_fields.append(first["field_no"])

    # An unnamed sequence takes the name of a named one that starts with the
    # same field (MT360 F2 is laid out as C2); they share a description key.
    named = {}

    def collect(seq):
        for child in seq.children:
            if isinstance(child, Seq):
                first = first_field(child)
                if first and child.row["seq_name"]:
                    named.setdefault(first[0]["tag"], child.row["seq_name"])
                collect(child)
    collect(root)
    first_names.update(named)
    emit(root, "")
    if party_fields:
        lines += ["", "# Structured party fields: after the party identifier (50F) or the account",
                  "# (59F), each line starts with its line code and a slash."]
        for number, tag in party_fields:
            lines.append(f"details {number} {tag}")
            for fix, text, key, value, kind in PARTY_DETAILS[tag]:
                extra = f" type={kind}" if kind else ""
                lines.append(f"  line {fix} {q(text)} key={q(key)} value={q(value)}{extra}")
            lines.append("end")
    if narrative_fields:
        # One key serves every 86 of the message (the tag has no qualifier).
        lines += ["", "# Information to the account owner: up to six lines of narrative."]
        lines.append(f"details {narrative_fields[0]} 86")
        for fix, text, key, value, kind in NARRATIVE_DETAILS:
            lines.append(f"  line {fix} {q(text)} key={q(key)} value={q(value)}")
        lines.append("end")
    write(os.path.join(out, mt + ".rules"), lines)


def main(argv):
    if len(argv) < 3:
        print(__doc__, file=sys.stderr)
        return 2
    facts, out = argv[1], argv[2]
    os.makedirs(out, exist_ok=True)
    for arg in argv[3:]:
        if arg == "--catalogue":
            catalogue(facts, out)
        elif os.path.exists(os.path.join(facts, "structure", arg + ".tsv")):
            message(facts, out, arg, wins=WINS.get(arg))
        else:
            message(facts, out, arg, structure_dir=os.path.join("more", "structure"), wins=WINS.get(arg))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
