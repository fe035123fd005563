#!/usr/bin/env python3
"""Writes rule source (the language quorvale-rulec reads) from the neutral
SWIFT fact tables (structure/MTnnn.tsv, field_formats.tsv, qualifier_names.tsv,
code_words.tsv, currencies.tsv, message_types.tsv).

    mt_structure_to_rules.py FACTS_DIR OUT_DIR [--catalogue] [MT103 MT940 ...]

--catalogue writes the catalogue files (formats, codes, qualifier codes,
currencies, type names); each MTnnn given writes OUT_DIR/MTnnn.rules. The
output is a starting point: message files are meant to be read and edited by
hand afterwards (statement-line loops, either-or precedence, details), so do
not regenerate over edited files without comparing.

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


def catalogue(facts, out):
    header = "# Generated from the SWIFT fact tables by tools/mt_structure_to_rules.py; edit freely."
    lines = [header, "# Field formats: notation, description, and the names of the subfields.", ""]
    lines.append(f'format END "" "End of Message"')
    for row in read_tsv(os.path.join(facts, "field_formats.tsv")):
        lines.append(f"format {row['tag_option']} {q(row['format'])} {q(row['field_name'])}")
        if row["format"]:
            for component in filter(None, row["components"].split("|")):
                name, _, kind = component.rpartition(":")
                if not name:
                    name, kind = kind, "text"
                kind = kind if kind in ITEM_KINDS else "text"
                if name == "Sign" and "[N]" in row["format"]:
                    continue  # the number after it carries the sign
                lines.append(f"  item {q(name)} {kind}")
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

    lines = [header, "# Message type names.", ""]
    for row in read_tsv(os.path.join(facts, "message_types.tsv")):
        if row["variant"] or row["category"] == "0":
            continue
        lines.append(f"type {row['mt']} {q(row['name'])}")
    write(os.path.join(out, "types.rules"), lines)


def message(facts, out, mt):
    rows = read_tsv(os.path.join(facts, "structure", mt + ".tsv"))
    info = {}
    for row in rows:
        path = row["seq_path"]
        if path and path not in info:
            info[path] = row
    lines = [f"# {mt}: message structure. Written from the SWIFT fact tables; edited by hand.", "",
             f"message {mt}", ""]
    stack = []

    def indent():
        return "  " * len(stack)

    fields = []
    for row in rows:
        if fields and fields[-1][0]["field_no"] == row["field_no"] and fields[-1][0]["seq_path"] == row["seq_path"]:
            fields[-1].append(row)
        else:
            fields.append([row])

    for group in fields:
        first = group[0]
        parts = first["seq_path"].split("/") if first["seq_path"] else []
        while stack and stack != parts[:len(stack)]:
            stack.pop()
            lines.append(indent() + "end")
        while len(stack) < len(parts):
            path = "/".join(parts[:len(stack) + 1])
            seq = info.get(path, first)
            words = ["sequence", parts[len(stack)], seq["seq_status"] or "M"]
            if seq["seq_repetitive"] == "Y":
                words.append("repeat")
            if seq["seq_name"]:
                words.append(q(seq["seq_name"]))
            elif not seq["seq_block_code"] and seq["field_name"]:
                words.append(q(seq["field_name"]))
            if seq["seq_block_code"]:
                words.append("block=" + seq["seq_block_code"])
            lines.append(indent() + " ".join(words))
            stack.append(parts[len(stack)])
        tag = first["tag"]
        status = first["field_status"]
        seq = info.get(first["seq_path"])
        opens_loop = (seq is not None and not seq["seq_block_code"] and seq is first and status == "O")
        if opens_loop:
            # A sequence without delimiters repeats from its first field: the
            # loop is optional, the field that starts each repetition is not.
            lines.append(indent() + "# each repetition starts with this field (the table marks it O)")
            status = "M"
        words = ["field", first["field_no"], tag, status]
        generic = any(r["qualifier_status"] for r in group)
        resolved = [r for r in group if r["qualifier"]]
        slots = len({r["qualifier_or_group"] or r["qualifier"] for r in resolved})
        if tag in ("16R", "16S"):
            lines.append(indent() + " ".join(words))
            continue
        if first["field_repetitive"] == "Y" or slots > 1:
            # A generic field stands once per qualifier slot.
            words.append("repeat")
        if generic and not resolved:
            words.append("open")
        if first["field_name"]:
            words.append(q(first["field_name"]))
        if tag.endswith("a"):
            words.append("options=" + first["options"])
        lines.append(indent() + " ".join(words))
        pad = indent() + "  "
        current_list = None
        for r in group:
            if not r["qualifier"]:
                if r["qualifier_status"]:
                    lines.append(pad + "# unresolved qualifier slot (" + r["qualifier_status"] + ")")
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
            if r["qualifier_options"]:
                qwords.append("options=" + r["qualifier_options"])
            lines.append(pad + ("  " if group_id else "") + " ".join(qwords))
        if current_list:
            lines.append(pad + "end")
    while stack:
        stack.pop()
        lines.append(indent() + "end")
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
        else:
            message(facts, out, arg)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
