// Placeholder until the Tk binding lands.
