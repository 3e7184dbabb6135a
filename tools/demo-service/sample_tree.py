"""The demo service's FTP root: the permission file, three job-type folders with sample jobs in
several states (some stored encrypted under their "_" twin names), their headers, documents,
and the shared templates folder. Voice files are short spoken dictations.
"""

import datetime
import os
import shutil
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.join(os.path.dirname(os.path.dirname(os.path.abspath(__file__))),
                                "templates"))
import make_templates  # noqa: E402

TRANSCRIPTIONIST = "00451"
NOBODY = "00000"
OTHER_TRANSCRIPTIONIST = "00452"

# code, name, first job type, download limit, role, job types 2-5, QA right
USERS = [
    (TRANSCRIPTIONIST, "Dana Keyworth", "01", "00", "00", ["02", "03", "00", "00"], "Y"),
    (OTHER_TRANSCRIPTIONIST, "Remy Halvorsen", "02", "00", "00", ["00", "00", "00", "00"], "N"),
    ("10021", "Dr. Elin Farrow", "00", "00", "01", ["00", "00", "00", "00"], "N"),
    ("10022", "Dr. Tomas Quill", "00", "00", "01", ["00", "00", "00", "00"], "N"),
]

# The client's account list: the sample headers name the first, the server shares the first two.
# The physician list is the physicians' records (role 01), whom the headers name.
ACCOUNTS = ["Northside Clinic", "Harbor Hospital", "Lakeside Family Practice"]
PHYSICIANS = [user[1] for user in USERS if user[4] == "01"]

HEADER_FIELDS = ["Account", "ReportType", "PatientFirstName", "PatientLastName", "MedRecNo",
                 "PatientNo", "DictatingPhysician", "AttendingPhysician", "VisitDate",
                 "ReportDate", "MiscField1", "MiscField2", "TransInitials"]

# folder, status, STAT marker, dictator, transcriptionist, location, encrypted, document,
# patient (first, last), what the physician says
JOBS = [
    (1, "N", "_", "10021", NOBODY, "07", False, None, ("Ivo", "Brandt"),
     "Patient is a fifty two year old man seen today for a follow up of his blood pressure."),
    (1, "N", "~", "10022", NOBODY, "07", True, None, ("Lena", "Marsh"),
     "Stat report. Chest pain since this morning, troponin pending, admit to cardiology."),
    (1, "S", "_", "10021", NOBODY, "03", False, None, ("Otto", "Weller"),
     "Urgent consult. Acute abdominal pain, ultrasound ordered, surgery informed."),
    (2, "N", "_", "10022", NOBODY, "03", True, None, ("Mara", "Jensen"),
     "Discharge summary. The patient recovered well after knee surgery and goes home today."),
    (2, "Q", "_", "10021", OTHER_TRANSCRIPTIONIST, "07", False, "doc", ("Nils", "Horn"),
     "Operative note. Laparoscopic appendectomy without complications."),
    (2, "U", "_", "10022", TRANSCRIPTIONIST, "07", False, "doc", ("Ada", "Voss"),
     "Clinic note. Diabetes well controlled, continue current medication."),
    (3, "N", "_", "10021", NOBODY, "12", False, None, ("Tim", "Ruud"),
     "History and physical. No known allergies, lungs clear, heart regular."),
    (3, "R", "_", "10022", OTHER_TRANSCRIPTIONIST, "12", False, "doc", ("Eva", "Lind"),
     "Radiology report. No fracture seen on the left wrist."),
    (3, "C", "_", "10021", TRANSCRIPTIONIST, "12", True, "doc", ("Jon", "Berg"),
     "Follow up visit. Wound healed, sutures removed, no further visits needed."),
]


def record(user):
    code, name, type1, limit, role, more, qa = user
    return code + name.ljust(25)[:25] + type1 + limit + role + "".join(more) + qa


def perm_dat():
    lines = ["[Startup]"] + ["U%d=%s" % (n, record(u)) for n, u in enumerate(USERS)]
    return "\r\n".join(lines) + "\r\n"


def encrypt(permfile, source, target, phrase):
    environment = dict(os.environ, PARLEVOX_PERMFILE_KEY=phrase)
    subprocess.run([permfile, "encrypt", source, target], env=environment, check=True,
                   stdin=subprocess.DEVNULL)


def speak(text, target, scratch):
    spoken = os.path.join(scratch, "spoken.wav")
    subprocess.run(["espeak-ng", "-s", "150", "-w", spoken, text], check=True,
                   stdout=subprocess.DEVNULL)
    # A dictation recorder's format: 11 kHz mono 16-bit, with a little silence around it.
    subprocess.run(["sox", spoken, "-r", "11025", "-c", "1", "-b", "16", target,
                    "pad", "0.3", "0.5"], check=True)


def quoted(values):
    return ",".join('"%s"' % v.replace('"', '""') for v in values)


def header_text(job, today):
    _, _, _, dictator, _, _, _, _, (first, last), _ = job
    doctor = dict((u[0], u[1]) for u in USERS)[dictator]
    values = [ACCOUNTS[0], "Discharge Summary", first, last, "MR%s" % last.upper()[:4],
              "PN-%s" % dictator, doctor, doctor, today.strftime("%m/%d/%Y"),
              today.strftime("%m/%d/%Y"), "", "", "DK"]
    return quoted(HEADER_FIELDS) + "\r\n" + quoted(values) + "\r\n"


def name_list_text(names):
    """A physician or account list as the client writes it: one name a line, CR LF."""
    return "".join(name + "\r\n" for name in names)


def rtf_document(title, text, created):
    """A document whose creation time the turnaround reports read."""
    info = "{\\info{\\creatim\\yr%d\\mo%d\\dy%d\\hr%d\\min%d}}" % (
        created.year, created.month, created.day, created.hour, created.minute)
    return "{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}%s\\f0\\fs22 {\\b %s}\\par %s\\par}\n" % (
        info, title, text)


def write_text(path, text):
    with open(path, "w", encoding="latin-1", newline="") as target:
        target.write(text)


def place(permfile, phrase, plain, folder, name, encrypted):
    """Stores a file in the folder, or its encrypted twin under the twin name."""
    if encrypted:
        encrypt(permfile, plain, os.path.join(folder, name), phrase)
    else:
        shutil.copyfile(plain, os.path.join(folder, name))


def make_sample_tree(root, permfile, perm_key, encrypt_password):
    today = datetime.date.today()
    # Typed a little after the tree was made: a short, positive turnaround.
    created = datetime.datetime.now() + datetime.timedelta(minutes=5)
    with tempfile.TemporaryDirectory() as scratch:
        write_text(os.path.join(scratch, "perm.dat"), perm_dat())
        encrypt(permfile, os.path.join(scratch, "perm.dat"), os.path.join(root, "enc.prm"),
                perm_key)
        for number, job in enumerate(JOBS, start=1):
            jobtype, status, stat, dictator, trans, location, encrypted, document, _, text = job
            folder = os.path.join(root, "type%d" % jobtype)
            os.makedirs(folder, exist_ok=True)
            base = "%s%s%s%04d_%s%s%s" % (status, stat, today.strftime("%m%d"), number,
                                          dictator, trans, location)
            derived = base[2:16] + trans + base[21:] + " "
            voice = os.path.join(scratch, "voice.wav")
            speak(text, voice, scratch)
            place(permfile, encrypt_password, voice, folder,
                  base + (".wa_" if encrypted else ".wav"), encrypted)
            header = os.path.join(scratch, "header.hdr")
            write_text(header, header_text(job, today))
            place(permfile, encrypt_password, header, folder,
                  "_ " + derived + "Header.hdr" + ("_" if encrypted else ""), encrypted)
            if document:
                report = os.path.join(scratch, "report.doc")
                write_text(report, rtf_document("Discharge Summary", text, created))
                place(permfile, encrypt_password, report, folder,
                      "U " + derived + "Discharge Summary.doc" + ("_" if encrypted else ""),
                      encrypted)
    templates = os.path.join(root, "templates")
    os.makedirs(templates, exist_ok=True)
    for report_type in make_templates.REPORT_TYPES:
        make_templates.write_report_template(os.path.join(templates, report_type + ".docx"),
                                             report_type)
    write_text(os.path.join(templates, "DocList.txt"), name_list_text(PHYSICIANS))
    write_text(os.path.join(templates, "AcctList.txt"), name_list_text(ACCOUNTS[:2]))
